// File and printer output: ~OPEN, ~APPEND, ~PRINT.
#include "interpreter/commands.h"
#include "interpreter/variables.h"
#include "platform/text_file.h"

namespace interpreter {
namespace {

// Not open until the first ~OPEN; a started script has its own.
platform::TextFileHandle OutputFile;
// Only ever open during the existence test of ~OPEN.
platform::TextFileHandle ExistenceTest;

// Writes the line an ~APPEND or ~PRINT argument stands for: the text with its
// first "<" and first ">" taken out, or else the text of the variable it names.
// False when the argument holds one mark alone, which writes nothing.
bool WriteLineOf(platform::TextFileHandle& file, std::string_view argument) {
  size_t open_mark = FindFirst(argument, '<');
  size_t close_mark = FindFirst(argument, '>');
  if ((open_mark == 0) != (close_mark == 0)) return false;
  if (open_mark != 0) {
    size_t first = open_mark < close_mark ? open_mark : close_mark;
    size_t second = open_mark < close_mark ? close_mark : open_mark;
    file.Write(Substring(argument, 1, static_cast<long>(first) - 1));
    file.Write(Substring(argument, static_cast<long>(first) + 1, static_cast<long>(second - first) - 1));
    file.Write(SubstringFrom(argument, static_cast<long>(second) + 1));
    file.WriteLineEnd();
    return true;
  }
  if (Variable* variable = ResolveVariable(argument)) {
    file.Write(*variable);
    file.WriteLineEnd();
  }
  return true;
}

}  // namespace

void OpenCommand(std::string_view, std::string_view argument) {
  BoundedString<255> name;
  size_t blank = FindFirst(argument, ' ');
  if (blank == 0) {
    name = argument;
  } else {
    name = argument.substr(0, blank - 1);
    name.Append(argument.substr(blank));
  }
  // Every line written so far has been flushed, so closing loses nothing.
  if (OutputFile.IsOpen()) OutputFile.Close();
  ExistenceTest.Assign(name);
  if (ExistenceTest.OpenForReading(platform::OnFailure::kRecord)) {
    ExistenceTest.Close();
  } else {
    platform::LastIoError();
    // A file that exists but cannot be read is kept, not emptied.
    ExistenceTest.CreateWhenMissing();
    ExistenceTest.Close();
  }
  OutputFile.Assign(name);
  OutputFile.OpenForAppending();
}

// With no file open the write, or else the flush, ends the run.
void AppendCommand(std::string_view, std::string_view argument) {
  if (WriteLineOf(OutputFile, argument)) OutputFile.Flush();
}

// The printer passes each line on at its line end.
void PrintCommand(std::string_view, std::string_view argument) {
  WriteLineOf(platform::PrinterDevice(), argument);
}

}  // namespace interpreter
