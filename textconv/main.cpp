// VXCONV: turns a text file into a command script that shows it page by page.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "os/os.h"
#include "screen/colours.h"
#include "text/bounded_string.h"
#include "devices/command_line.h"
#include "process/console.h"
#include "devices/dos_names.h"
#include "process/lifecycle.h"
#include "process/pages.h"
#include "process/runtime_error.h"
#include "devices/text_file.h"
#include "textconv/conversion.h"

namespace {

constexpr const char* kVersion = "vxconv " VELTRAX_VERSION " (Veltrax Text Conversion Utility)\n";
constexpr const char* kHelp =
    "Usage: vxconv TEXT SCRIPT\n"
    "Turns the text file TEXT into the Veltrax command script SCRIPT, which shows\n"
    "the text 22 lines to a page and waits for a key after every page.\n"
    "\n"
    "No extension is added to either name; the script is written under its name\n"
    "in capitals. When SCRIPT exists, vxconv asks before it replaces it; when it\n"
    "is TEXT itself, nothing is converted. Lines end at CR, CR LF or LF; lines\n"
    "longer than 80 characters keep their first 80; a Ctrl-Z ends the text.\n"
    "Every character shows as it stands and none runs: a # or ^ of the text is\n"
    "written as ~ASCII35~ or ~ASCII94~ between runs of literal text. A text\n"
    "in UTF-8 is written in the code-page-437 characters it stands for. A\n"
    "text too long for one script goes on in SCRIPT-2, SCRIPT-3, ..., each\n"
    "started by the last page of the one before.\n"
    "Exit status: 0 converted (or not replaced when asked), 1 TEXT not found or\n"
    "not wholly converted, 2 a name missing, or a runtime error's number.\n";

constexpr std::string_view kTitle = "Veltrax Text Conversion Utility  (c) the Veltrax project, All Rights Reserved";

constexpr uint8_t kProgressRow = 12;
constexpr uint8_t kCountColumn = 17;

void WriteLine(std::string_view text) {
  console::WriteText(text);
  console::WriteNewLine();
}

// Opens and closes the file again; nothing stays open.
bool CanOpenForReading(devices::TextFileHandle& file) {
  bool opened = file.OpenForReading(devices::OnFailure::kRecord);
  devices::LastIoError();
  if (opened) file.Close();
  return opened;
}

// A file that exists but cannot be read counts too: creating the script
// would empty it, so it is asked about like any other.
bool ScriptExists(devices::TextFileHandle& script) {
  if (CanOpenForReading(script)) return true;
  dos_names::ResolvedName resolved = dos_names::Resolve(script.Name());
  if (resolved.standard_stream || resolved.device != dos_names::Device::kNone) return false;
  os::FileStatus info;
  return os::StatusOfPath(resolved.path, &info) && info.kind != os::FileStatus::kFolder;
}

BoundedString<255> g_script_name;  // upper-cased, as it is created
BoundedString<255> g_text_name;
BoundedString<255> g_refused;      // a part that could not be written, and why

// Part 2 of BOOK.VXC is BOOK-2.VXC: the number before the last part's extension.
BoundedString<255> PartName(int number) {
  std::string_view name = g_script_name;
  size_t start = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '\\' || name[i] == '/') start = i + 1;
  }
  size_t dot = name.find('.', start);
  if (dot == std::string_view::npos) dot = name.size();
  char digits[12];
  BoundedString<255> part(name.substr(0, dot));
  part.Append("-");
  part.Append(std::string_view(digits, FormatDecimal(number, digits)));
  part.Append(name.substr(dot));
  return part;
}

// A file of a part's name is overwritten only when it is a converted script,
// say the part of an earlier conversion.
bool OpenPart(int number, devices::TextFileHandle& part) {
  BoundedString<255> name = PartName(number);
  part.Assign(name);
  if (name.Size() > 79 || dos_names::NameSameFile(part.Name(), g_text_name)) {
    g_refused = name;
    g_refused.Append(": cannot be the name of a part");
    return false;
  }
  if (part.OpenForReading(devices::OnFailure::kRecord)) {
    uint8_t start[textconv::kOpeningLine.size()];
    size_t count = part.ReadBytes(start, sizeof start);
    part.Close();
    if (std::string_view(reinterpret_cast<char*>(start), count) != textconv::kOpeningLine) {
      g_refused = name;
      g_refused.Append(": exists and is no converted script: not overwritten");
      return false;
    }
  }
  devices::LastIoError();
  part.CreateForWriting();
  return true;
}

void ShowProgress(int32_t next_line) {
  if (next_line == 1) {
    console::MoveCursor(1, kProgressRow);
    console::WriteText("Converting Line ");
  } else {
    console::MoveCursor(kCountColumn, kProgressRow);
  }
  console::WriteNumber(next_line);
  console::WriteNewLine();
}

}  // namespace

int main(int argc, char** argv) {
  if (command_line::AnswerInformationOption(argc, argv, kVersion, kHelp)) return 0;
  command_line::SetCommandLine(argc, argv);
  console::Initialise();
  console::ClearScreen();
  console::SetForeground(screen::kLightGreen);
  WriteLine(kTitle);
  if (command_line::ArgumentCount() < 2) {
    WriteLine("Syntax:  VXCONV <textfilename> <scriptname>");
    WriteLine("Example: VXCONV VELTRAX.DOC VELTRAX.VXC ");
    process::Fail(2, "", "a text file and a script name are needed (usage: vxconv TEXT SCRIPT)");
  }

  // Opened once and read from that open: a pipe's text is not used up by a test.
  devices::TextFileHandle text;
  text.Assign(command_line::Argument(1));
  bool text_found = text.OpenForReading(devices::OnFailure::kRecord);
  devices::LastIoError();
  int why_not_found = devices::LastOsError();
  BoundedString<255> shown_text = UpperCased<255>(command_line::Argument(1));
  BoundedString<255> script_name = UpperCased<255>(command_line::Argument(2));
  if (!text_found) {
    console::WriteText(shown_text);
    WriteLine(" not found");
    process::Fail(1, command_line::Argument(1), why_not_found != 0 ? strerror(why_not_found) : "cannot be read");
  }

  // The script is tested under the name it is created under, so that on a
  // case-sensitive file system both refer to the same file.
  devices::TextFileHandle script;
  script.Assign(script_name);
  if (ScriptExists(script)) {
    if (dos_names::NameSameFile(text.Name(), script.Name())) {
      // Creating the script would empty the text before it is read.
      console::WriteText(script_name);
      console::WriteText(" is the text file itself: nothing converted");
      console::WriteNewLine();
      process::Fail(1, script_name, "is the text file itself: nothing converted");
    }
    console::SetForeground(screen::kGreen);
    console::WriteText(script_name);
    console::WriteText(" already exist, overwrite it? Y/N ");
    pages::BeginReaderWait(replay::Answer::kKey);
    uint8_t key = console::ReadKeyNoEcho();
    pages::EndReaderWait();
    if (key != 'Y' && key != 'y') process::Exit(0);
  }

  script.CreateForWriting();
  g_script_name = script_name;
  g_text_name = text.Name();
  textconv::Conversion converted = textconv::ConvertText(text, script, ShowProgress, OpenPart);
  text.Close();
  script.Close();
  if (converted.parts > 1) {
    console::WriteText("Continued in ");
    console::WriteText(PartName(2));
    if (converted.parts > 2) {
      console::WriteText(" to ");
      console::WriteText(PartName(converted.parts));
    }
    console::WriteNewLine();
  }
  if (!converted.whole) {
    if (g_refused.Empty()) {
      g_refused = shown_text;
      g_refused.Append(": longer than 150 scripts of 32670 bytes: the rest is not converted");
    }
    console::WriteText(g_refused);
    console::WriteNewLine();
    process::Fail(1, "", g_refused);
  }
  process::Exit(0);
}
