// The action of each row of the command table, and DispatchToken.
#include "interpreter/dispatch.h"

#include "interpreter/commands.h"
#include "language/command_table.h"

namespace interpreter {
namespace {

struct RowAction {
  const char* name;  // the command of the table's row, checked when compiling
  Action action;
};

// clang-format off
constexpr RowAction kActions[] = {
  {"~RUN",       RunCommand},         // 1
  {"~DO",        DoCommand},          // 2
  {"~CALL",      CallCommand},        // 3
  {"~SET",       SetCommand},         // 4
  {"~IF NOT",    IfNotCommand},       // 5
  {"~IF",        IfCommand},          // 6
  {"~GET",       GetCommand},         // 7
  {"~USE",       UseCommand},         // 8
  {"~PROGRAM",   ProgramCommand},     // 9
  {"~AUTHOR",    AuthorCommand},      // 10
  {"~TIME~",     TimeCommand},        // 11
  {"~DATE~",     DateCommand},        // 12
  {"~MORE~",     MoreCommand},        // 13
  {"~ENTER",     EnterCommand},       // 14
  {"~HALT~",     HaltCommand},        // 15
  {"~DOS~",      DosCommand},         // 16
  {"~RED~",      ColourWordCommand},  // 17
  {"~BLUE~",     ColourWordCommand},  // 18
  {"~GREEN~",    ColourWordCommand},  // 19
  {"~WHITE~",    ColourWordCommand},  // 20
  {"~BLACK~",    ColourWordCommand},  // 21
  {"~CYAN~",     ColourWordCommand},  // 22
  {"~YELLOW~",   ColourWordCommand},  // 23
  {"~MAGENTA~",  ColourWordCommand},  // 24
  {"~CLEAR~",    ClearCommand},       // 25
  {"~SOUND",     SoundCommand},       // 26
  {"~ASCII",     AsciiCommand},       // 27
  {"~XY",        XyCommand},          // 28
  {"~HISTORY~",  HistoryCommand},     // 29
  {"~BACK",      BackCommand},        // 30
  {"~COLOR",     ColorCommand},       // 31
  {"~BCOLOR",    BcolorCommand},      // 32
  {"~CENTER",    CenterCommand},      // 33
  {"~PAUSE",     PauseCommand},       // 34
  {"~OPEN",      OpenCommand},        // 35
  {"~APPEND",    AppendCommand},      // 36
  {"~PRINT",     PrintCommand},       // 37
  {"~+KEY~",     KeyCommand},         // 38
  {"~+ICE~",     IceCommand},         // 39
  {"~+BLINK~",   BlinkCommand},       // 40
  {"~+GLYPH",    GlyphCommand},       // 41
  {"~+KEEP~",    KeepCommand},        // 42
  {"~+END~",     EndCommand},         // 43
};
// clang-format on

static_assert(sizeof kActions / sizeof kActions[0] == language::kCommandCount, "one action for each row of the table");
static_assert(language::FollowsCommandTable(kActions), "an action stands on another command's row");

}  // namespace

// An ~IF NOT token also reads as an ~IF, and both run.
void DispatchToken(std::string_view token) {
  for (size_t row = 0; row < language::kCommandCount; ++row) {
    const language::CommandEntry& entry = language::kCommandTable[row];
    if (!language::EntryHolds(entry, token)) continue;
    kActions[row].action(token, language::EntryArgument(entry, token));
  }
}

}  // namespace interpreter
