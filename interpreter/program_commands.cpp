// Commands that start programs and scripts: ~RUN, ~DO, ~CALL, ~DOS~, and the
// sub-script start of the conditional calls. Every start waits for its end.
#include "interpreter/commands.h"
#include "interpreter/text_helpers.h"
#include "platform/bounded_string.h"
#include "platform/console.h"
#include "platform/programs.h"

namespace interpreter {
namespace {

// The argument text of the latest ~RUN that had a colon.
BoundedString<255> RunArguments;

}  // namespace

void RunSubScript(std::string_view name) {
  BoundedString<255> tail(name);
  tail.Append(" 10 /LOAD");
  platform::RunInterpreter("Veltrax.Exe", tail);
}

// Program, " :", arguments: the character before the colon is dropped, whatever it is.
void RunCommand(std::string_view, std::string_view argument) {
  size_t colon = FindFirst(argument, ':');
  std::string_view program = argument;
  if (colon > 0) {
    RunArguments = argument.substr(colon);
    if (colon > 1) program = argument.substr(0, colon - 2);
  }
  platform::RunProgram(program, RunArguments);
}

// Script, " ", count: a count that does not convert runs once, one below 1 never.
void DoCommand(std::string_view, std::string_view argument) {
  size_t blank = FindFirst(argument, ' ');
  std::string_view script = blank == 0 ? std::string_view{} : argument.substr(0, blank - 1);
  std::string_view count_text = blank == 0 ? argument : argument.substr(blank);
  ParsedInteger parsed = ParseInteger(count_text);
  int16_t count = parsed.error_position == 0 ? Low16(parsed.value) : 1;
  BoundedString<255> tail(script);
  tail.Append(" /LOAD 10");
  for (int16_t run = 0; run < count; ++run) platform::RunInterpreter("Veltrax.exe", tail);
}

void CallCommand(std::string_view, std::string_view argument) {
  BoundedString<255> tail(argument);
  tail.Append(" /LOAD");
  platform::RunInterpreter("VELTRAX.Exe", tail);
}

// Nothing is restored afterwards: the text stays blinking cyan.
void DosCommand(std::string_view, std::string_view) {
  console::SetForeground(131);
  console::WriteText("Type Exit to Return To Program");
  console::WriteNewLine();
  platform::RunShell();
}

}  // namespace interpreter
