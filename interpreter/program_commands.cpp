// Commands that start programs and scripts: ~RUN, ~DO, ~CALL, ~DOS~, and the
// sub-script start of the conditional calls. Every start waits for its end.
#include "interpreter/arguments.h"
#include "interpreter/commands.h"
#include "interpreter/startup.h"
#include "interpreter/text_helpers.h"
#include "devices/guest.h"
#include "text/bounded_string.h"
#include "text/words.h"
#include "process/console.h"
#include "process/programs.h"

namespace interpreter {
namespace {

// The argument text of the latest ~RUN that had a colon.
BoundedString<255> RunArguments;

// Every start of this interpreter: a guest's script must lie beneath the
// presentation's folder, named as the started interpreter reads its first word.
void StartLevel(std::string_view launcher_name, std::string_view tail) {
  char storage[platform::kTailLimit * 2 + 2];
  char* words[1];
  int count = SplitWords(tail.substr(0, platform::kTailLimit), storage, words, 1);
  if (!guest::MayStartScript(ScriptFileName(count == 0 ? std::string_view{} : std::string_view(words[0])))) return;
  platform::RunInterpreter(launcher_name, tail);
}

}  // namespace

BoundedString<255> CallTail(std::string_view argument) {
  BoundedString<255> tail(argument);
  tail.Append(" /LOAD");
  return tail;
}

BoundedString<255> DoTail(std::string_view script) {
  BoundedString<255> tail(script);
  tail.Append(" /LOAD 10");
  return tail;
}

BoundedString<255> SubScriptTail(std::string_view name) {
  BoundedString<255> tail(name);
  tail.Append(" 10 /LOAD");
  return tail;
}

void RunSubScript(std::string_view name) { StartLevel("Veltrax.Exe", SubScriptTail(name)); }

// The character before the colon is dropped, whatever it is; a first colon
// belongs to the program.
RunParts RunArgumentParts(std::string_view argument) {
  size_t colon = FindFirst(argument, ':');
  if (colon == 0) return RunParts{false, argument, {}};
  return RunParts{true, colon > 1 ? argument.substr(0, colon - 2) : argument, argument.substr(colon)};
}

void RunCommand(std::string_view, std::string_view argument) {
  RunParts parts = RunArgumentParts(argument);
  if (parts.has_colon) RunArguments = parts.arguments;
  platform::RunProgram(parts.program, RunArguments);
}

// A count that does not convert runs once, one below 1 never.
DoParts DoArguments(std::string_view argument) {
  size_t blank = FindFirst(argument, ' ');
  DoParts parts{};
  parts.script = blank == 0 ? std::string_view{} : argument.substr(0, blank - 1);
  parts.count_text = blank == 0 ? argument : argument.substr(blank);
  parts.parsed_count = ParseInteger(parts.count_text);
  parts.count = parts.parsed_count.error_position == 0 ? Low16(parts.parsed_count.value) : 1;
  return parts;
}

void DoCommand(std::string_view, std::string_view argument) {
  DoParts parts = DoArguments(argument);
  BoundedString<255> tail = DoTail(parts.script);
  for (int16_t run = 0; run < parts.count; ++run) StartLevel("Veltrax.exe", tail);
}

void CallCommand(std::string_view, std::string_view argument) {
  StartLevel("VELTRAX.Exe", CallTail(argument));
}

// Nothing is restored afterwards: the text stays blinking cyan.
void DosCommand(std::string_view, std::string_view) {
  console::SetForeground(131);
  console::WriteText("Type Exit to Return To Program");
  console::WriteNewLine();
  platform::RunShell();
}

}  // namespace interpreter
