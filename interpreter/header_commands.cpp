// Halt, history and header commands: ~PROGRAM, ~AUTHOR, ~HISTORY~, ~HALT~ and ~+END~.
#include "interpreter/commands.h"
#include "interpreter/text_helpers.h"
#include "screen/colours.h"
#include "process/console.h"
#include "terminal/recorder.h"
#include "process/lifecycle.h"

namespace interpreter {
namespace {

// Five text lines and three empty ones; support and downloads point to the documentation.
constexpr const char* kHistoryScreen[] = {
    "Veltrax Command Script Interpreter  Version 7.01 Beta",
    "by the Veltrax project",
    "Support: see the Veltrax documentation (README.md)",
    "",
    "The latest copy can be downloaded from: ",
    "",
    "  the Veltrax project (see its documentation, README.md)",
    "",
};
static_assert(sizeof kHistoryScreen / sizeof kHistoryScreen[0] == 8, "the screen has eight lines");

constexpr const char* kHaltBanner = "Veltrax Command Script Interpreter  Version 7.01 Beta";

void WriteHeaderLine(std::string_view label, std::string_view argument) {
  console::WriteText(label);
  console::WriteText(argument);
  console::WriteNewLine();
}

}  // namespace

// The chain's first program line names its recording.
void ProgramCommand(std::string_view, std::string_view argument) {
  recorder::Title(argument);
  WriteHeaderLine("Program Name: ", argument);
}

void AuthorCommand(std::string_view, std::string_view argument) { WriteHeaderLine("Programmer Name: ", argument); }

// Does not wait: the script goes on below the screen, still in light red.
void HistoryCommand(std::string_view, std::string_view) {
  console::ClearScreen();
  console::SetForeground(screen::kLightRed);
  for (const char* line : kHistoryScreen) {
    console::WriteText(line);
    console::WriteNewLine();
  }
}

// Ends this process at once: nothing after the token runs, and no closing screen.
void HaltCommand(std::string_view, std::string_view) {
  console::ClearScreen();
  CenterText(kPromptRow, kHaltBanner);
  process::Exit(0);
}

// The end of the script's text, but with the screen as it stands: no closing
// screen, whatever the command line, so that a drawn screen a show ~CALLs
// stays under the show's own menu.
void EndCommand(std::string_view, std::string_view) {
  console::MoveCursor(1, kPromptRow);
  process::Exit(0);
}

}  // namespace interpreter
