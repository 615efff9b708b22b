// Commands that start programs and scripts: ~RUN, ~DO, ~CALL, ~DOS~, ~+KEEP~
// and the sub-script start of the conditional calls. Every start waits for its end.
#include "interpreter/commands.h"
#include "language/arguments.h"
#include "language/script.h"
#include "devices/guest.h"
#include "screen/colours.h"
#include "text/bounded_string.h"
#include "process/console.h"
#include "process/programs.h"

namespace interpreter {
namespace {

// The argument text of the latest ~RUN that had a colon.
BoundedString<255> RunArguments;
// After ~+KEEP~, ~DO starts its scripts in this script's colour, not in red.
bool KeepColour = false;

// Every start of this interpreter: a guest's script must lie beneath the presentation's folder.
void StartLevel(std::string_view tail) {
  if (!guest::MayStartScript(language::StartedScript(tail))) return;
  process::RunInterpreter(tail);
}

}  // namespace

void RunSubScript(std::string_view name) { StartLevel(language::SubScriptTail(name)); }

void RunCommand(std::string_view, std::string_view argument) {
  language::RunParts parts = language::RunArgumentParts(argument);
  if (parts.has_colon) RunArguments = parts.arguments;
  process::RunProgram(parts.program, RunArguments);
}

void DoCommand(std::string_view, std::string_view argument) {
  language::DoParts parts = language::DoArguments(argument);
  BoundedString<255> tail =
      KeepColour ? language::DoTailInColour(parts.script, screen::ColourNumberOf(console::TextAttribute()))
                 : language::DoTail(parts.script);
  for (int16_t run = 0; run < parts.count; ++run) StartLevel(tail);
}

void CallCommand(std::string_view, std::string_view argument) {
  StartLevel(language::CallTail(argument));
}

void KeepCommand(std::string_view, std::string_view) { KeepColour = true; }

// Nothing is restored afterwards: the text stays blinking cyan.
void DosCommand(std::string_view, std::string_view) {
  console::SetForeground(screen::kBlinkBit | screen::kCyan);
  console::WriteText("Type Exit to Return To Program");
  console::WriteNewLine();
  process::RunShell();
}

}  // namespace interpreter
