// File and printer output: ~OPEN, ~APPEND, ~PRINT.
#include "interpreter/commands.h"
#include "interpreter/variables.h"
#include "language/arguments.h"
#include "os/cold_storage.h"
#include "devices/text_file.h"

namespace interpreter {
namespace {

// Not open until the first ~OPEN; a started script has its own.
VELTRAX_COLD_STORAGE devices::TextFileHandle OutputFile;
// Only ever open during the existence test of ~OPEN.
VELTRAX_COLD_STORAGE devices::TextFileHandle ExistenceTest;

// Writes the line an ~APPEND or ~PRINT argument stands for; false when it
// holds one mark alone, which writes nothing.
bool WriteLineOf(devices::TextFileHandle& file, std::string_view argument) {
  language::LineParts line = language::LineArguments(argument);
  if (line.kind == language::LineParts::kOneMark) return false;
  if (line.kind == language::LineParts::kMarked) {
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

void OpenCommand(std::string_view, std::string_view argument) {
  BoundedString<255> name = language::OpenFileName(argument);
  // Every line written so far has been flushed, so closing loses nothing.
  if (OutputFile.IsOpen()) OutputFile.Close();
  ExistenceTest.Assign(name);
  if (ExistenceTest.OpenForReading(devices::OnFailure::kRecord)) {
    ExistenceTest.Close();
  } else {
    devices::LastIoError();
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
  WriteLineOf(devices::PrinterDevice(), argument);
}

}  // namespace interpreter
