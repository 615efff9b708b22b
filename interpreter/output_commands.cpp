// File and printer output: ~OPEN, ~APPEND, ~PRINT.
#include "interpreter/arguments.h"
#include "interpreter/commands.h"
#include "interpreter/variables.h"
#include "devices/text_file.h"

namespace interpreter {
namespace {

// Not open until the first ~OPEN; a started script has its own.
platform::TextFileHandle OutputFile;
// Only ever open during the existence test of ~OPEN.
platform::TextFileHandle ExistenceTest;

// Writes the line an ~APPEND or ~PRINT argument stands for; false when it
// holds one mark alone, which writes nothing.
bool WriteLineOf(platform::TextFileHandle& file, std::string_view argument) {
  LineParts line = LineArguments(argument);
  if (line.kind == LineParts::kOneMark) return false;
  if (line.kind == LineParts::kMarked) {
    for (std::string_view piece : line.pieces) file.Write(piece);
    file.WriteLineEnd();
    return true;
  }
  if (Variable* variable = ResolveVariable(line.name)) {
    file.Write(*variable);
    file.WriteLineEnd();
  }
  return true;
}

}  // namespace

// The text with its first "<" and first ">" taken out, whichever comes first,
// or else the name of a variable.
LineParts LineArguments(std::string_view argument) {
  size_t open_mark = FindFirst(argument, '<');
  size_t close_mark = FindFirst(argument, '>');
  LineParts line{};
  if ((open_mark == 0) != (close_mark == 0)) {
    line.kind = LineParts::kOneMark;
  } else if (open_mark == 0) {
    line.kind = LineParts::kVariable;
    line.name = argument;
  } else {
    line.kind = LineParts::kMarked;
    size_t first = open_mark < close_mark ? open_mark : close_mark;
    size_t second = open_mark < close_mark ? close_mark : open_mark;
    line.pieces[0] = Substring(argument, 1, static_cast<long>(first) - 1);
    line.pieces[1] = Substring(argument, static_cast<long>(first) + 1, static_cast<long>(second - first) - 1);
    line.pieces[2] = SubstringFrom(argument, static_cast<long>(second) + 1);
  }
  return line;
}

// Only the first blank of the name is taken out, wherever it stands.
BoundedString<255> OpenFileName(std::string_view argument) {
  BoundedString<255> name;
  size_t blank = FindFirst(argument, ' ');
  if (blank == 0) {
    name = argument;
  } else {
    name = argument.substr(0, blank - 1);
    name.Append(argument.substr(blank));
  }
  return name;
}

void OpenCommand(std::string_view, std::string_view argument) {
  BoundedString<255> name = OpenFileName(argument);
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
