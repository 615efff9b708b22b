// The 37 commands in the order that decides matching, and DispatchToken.
#include "interpreter/dispatch.h"

#include <cstring>

#include "interpreter/commands.h"

namespace interpreter {

// clang-format off
//  test           k   written forms                                                 argument    action              name
constexpr CommandEntry kCommandTable[kCommandCount] = {
  {Test::kPrefix,  5, {"~RUN ", "~Run ", "~run "},                                   Arg::Cut(5), RunCommand,         "~RUN"},       // 1
  {Test::kPrefix,  4, {"~DO ", "~Do ", "~do "},                                      Arg::Cut(4), DoCommand,          "~DO"},        // 2
  {Test::kPrefix,  6, {"~CALL ", "~Call ", "~call "},                                Arg::Cut(6), CallCommand,        "~CALL"},      // 3
  {Test::kPrefix,  5, {"~SET ", "~Set ", "~set "},                                   Arg::Cut(5), SetCommand,         "~SET"},       // 4
  {Test::kPrefix,  8, {"~IF NOT ", "~If Not ", "~if not ", "~If not ", "~if Not ",
                       "~IF Not ", "~iF NOT "},                                      Arg::Cut(8), IfNotCommand,       "~IF NOT"},    // 5
  {Test::kPrefix,  4, {"~IF ", "~If ", "~if "},                                      Arg::Cut(4), IfCommand,          "~IF"},        // 6
  {Test::kPrefix,  5, {"~GET ", "~Get ", "~get "},                                   Arg::Cut(5), GetCommand,         "~GET"},       // 7
  {Test::kPrefix,  5, {"~USE ", "~Use ", "~use "},                                   Arg::Cut(5), UseCommand,         "~USE"},       // 8
  {Test::kPrefix,  9, {"~PROGRAM ", "~Program ", "~program "},                       Arg::Cut(9), ProgramCommand,     "~PROGRAM"},   // 9
  {Test::kPrefix,  8, {"~AUTHOR ", "~Author ", "~author "},                          Arg::Cut(8), AuthorCommand,      "~AUTHOR"},    // 10
  {Test::kPrefix,  6, {"~TIME~", "~Time~", "~time~"},                                Arg::None(), TimeCommand,        "~TIME~"},     // 11
  {Test::kPrefix,  6, {"~DATE~", "~Date~", "~date~"},                                Arg::None(), DateCommand,        "~DATE~"},     // 12
  {Test::kPrefix,  6, {"~MORE~", "~More~", "~more~"},                                Arg::None(), MoreCommand,        "~MORE~"},     // 13
  {Test::kPrefix,  6, {"~ENTER", "~Enter", "~enter"},                                Arg::None(), EnterCommand,       "~ENTER"},     // 14
  {Test::kPrefix,  6, {"~HALT~", "~Halt~", "~halt~"},                                Arg::None(), HaltCommand,        "~HALT~"},     // 15
  {Test::kWhole,   0, {"~DOS~", "~Dos~", "~dos~"},                                   Arg::None(), DosCommand,         "~DOS~"},      // 16
  {Test::kWhole,   0, {"~RED~", "~Red~", "~red~"},                                   Arg::None(), ColourWordCommand,  "~RED~"},      // 17
  {Test::kWhole,   0, {"~BLUE~", "~Blue~", "~blue~"},                                Arg::None(), ColourWordCommand,  "~BLUE~"},     // 18
  {Test::kWhole,   0, {"~GREEN~", "~Green~", "~green~"},                             Arg::None(), ColourWordCommand,  "~GREEN~"},    // 19
  {Test::kWhole,   0, {"~WHITE~", "~White~", "~white~"},                             Arg::None(), ColourWordCommand,  "~WHITE~"},    // 20
  {Test::kWhole,   0, {"~BLACK~", "~Black~", "~black~"},                             Arg::None(), ColourWordCommand,  "~BLACK~"},    // 21
  {Test::kWhole,   0, {"~CYAN~", "~Cyan~", "~cyan~"},                                Arg::None(), ColourWordCommand,  "~CYAN~"},     // 22
  {Test::kWhole,   0, {"~YELLOW~", "~Yellow~", "~yellow~"},                          Arg::None(), ColourWordCommand,  "~YELLOW~"},   // 23
  {Test::kWhole,   0, {"~MAGENTA~", "~Magenta~", "~magenta~"},                       Arg::None(), ColourWordCommand,  "~MAGENTA~"},  // 24
  {Test::kWhole,   0, {"~CLEAR~", "~Clear~", "~clear~"},                             Arg::None(), ClearCommand,       "~CLEAR~"},    // 25
  {Test::kPrefix,  6, {"~SOUND", "~Sound", "~sound"},                                Arg::Cut(6), SoundCommand,       "~SOUND"},     // 26
  {Test::kPrefix,  6, {"~ASCII", "~Ascii", "~ascii"},                                Arg::Cut(6), AsciiCommand,       "~ASCII"},     // 27
  {Test::kPrefix,  3, {"~XY", "~Xy", "~xy"},                                         Arg::Cut(3), XyCommand,          "~XY"},        // 28
  {Test::kWhole,   0, {"~HISTORY~", "~History~", "~history~"},                       Arg::None(), HistoryCommand,     "~HISTORY~"},  // 29
  {Test::kPrefix,  5, {"~BACK", "~Back", "~back"},                                   Arg::Cut(6), BackCommand,        "~BACK"},      // 30
  {Test::kPrefix,  6, {"~COLOR", "~Color", "~color"},                                Arg::Cut(6), ColorCommand,       "~COLOR"},     // 31
  {Test::kPrefix,  7, {"~BCOLOR", "~Bcolor", "~bcolor"},                             Arg::Cut(7), BcolorCommand,      "~BCOLOR"},    // 32
  {Test::kPrefix,  7, {"~CENTER", "~Center", "~center"},                             Arg::Own(),  CenterCommand,      "~CENTER"},    // 33
  {Test::kPrefix,  6, {"~PAUSE", "~Pause", "~pause"},                                Arg::Cut(6), PauseCommand,       "~PAUSE"},     // 34
  {Test::kPrefix,  5, {"~OPEN", "~Open", "~open"},                                   Arg::Cut(5), OpenCommand,        "~OPEN"},      // 35
  {Test::kPrefix,  8, {"~APPEND ", "~Append ", "~append "},                          Arg::Cut(8), AppendCommand,      "~APPEND"},    // 36
  {Test::kPrefix,  7, {"~PRINT ", "~Print ", "~print "},                             Arg::Cut(7), PrintCommand,       "~PRINT"},     // 37
};
// clang-format on

namespace {

constexpr size_t Length(const char* text) {
  size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

// Every written form of a prefix test is exactly as long as the test.
constexpr bool FormsFitTests() {
  for (const CommandEntry& entry : kCommandTable) {
    if (entry.forms[0] == nullptr) return false;
    for (const char* form : entry.forms) {
      if (form != nullptr && entry.test == Test::kPrefix && Length(form) != entry.length) return false;
    }
  }
  return true;
}

}  // namespace

static_assert(sizeof kCommandTable / sizeof kCommandTable[0] == 37, "the language has 37 commands");
static_assert(FormsFitTests(), "a prefix form differs in length from its test");

bool EntryHolds(const CommandEntry& entry, std::string_view token) {
  for (const char* form : entry.forms) {
    if (form == nullptr) break;
    if (entry.test == Test::kWhole) {
      if (token == form) return true;
    } else if (token.size() >= entry.length && std::memcmp(token.data(), form, entry.length) == 0) {
      return true;
    }
  }
  return false;
}

std::string_view CommandArgument(std::string_view token, size_t n) {
  if (token.size() <= n + 1) return {};
  return token.substr(n, token.size() - n - 1);
}

void DispatchToken(std::string_view token) {
  for (const CommandEntry& entry : kCommandTable) {
    if (!EntryHolds(entry, token)) continue;
    std::string_view argument =
        entry.argument.kind == Arg::kCut ? CommandArgument(token, entry.argument.cut) : std::string_view{};
    entry.action(token, argument);
  }
}

}  // namespace interpreter
