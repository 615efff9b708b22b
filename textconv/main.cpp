// VXCONV: turns a text file, or a drawn screen, into a command script that
// shows it page by page.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "art/art_file.h"
#include "art/sauce.h"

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
#include "textconv/art_script.h"
#include "textconv/conversion.h"

namespace {

constexpr const char* kVersion = "vxconv " VELTRAX_VERSION " (Veltrax Text Conversion Utility)\n";
constexpr const char* kHelp =
    "Usage: vxconv [--art | --text] [--ice] [--no-wait] [--] TEXT SCRIPT\n"
    "Turns the text file TEXT into the Veltrax command script SCRIPT, which shows\n"
    "the text 22 lines to a page and waits for a key after every page.\n"
    "\n"
    "A drawn screen (ANSI art, .BIN or XBin: by its SAUCE record or its name's\n"
    "ending .ANS, .BIN or .XB) becomes a script that draws every cell as drawn,\n"
    "25 rows to a page, and waits for a key, showing nothing, after each page.\n"
    "  --art       read TEXT as a drawn screen, whatever it says\n"
    "  --text      read TEXT as text, whatever it says\n"
    "  --ice       the blink bit of the art shows a bright background\n"
    "  --no-wait   the last page is not waited for and no closing screen follows:\n"
    "              for a screen that a script of your own shows by ~CALL\n"
    "\n"
    "No extension is added to either name; the script is written under its name\n"
    "in capitals. When SCRIPT exists, vxconv asks before it replaces it; when it\n"
    "is TEXT itself, nothing is converted. Lines end at CR, CR LF or LF; lines\n"
    "longer than 80 characters keep their first 80; a Ctrl-Z ends the text.\n"
    "Every character shows as it stands and none runs: a # or ^ of the text is\n"
    "written as ~ASCII35~ or ~ASCII94~ between runs of literal text. A text\n"
    "in UTF-8 is written in the code-page-437 characters it stands for. A\n"
    "text too long for one script goes on in SCRIPT-2, SCRIPT-3, ..., each\n"
    "started by the last page of the one before. See vxconv(1).\n"
    "Exit status: 0 converted (or not replaced when asked), 1 TEXT not found, art\n"
    "that cannot be read, or not wholly converted, 2 a name missing or a wrong\n"
    "option, or a runtime error's number.\n";

constexpr std::string_view kTitle = "Veltrax Text Conversion Utility  (c) the Veltrax project, All Rights Reserved";

constexpr uint8_t kProgressRow = 12;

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
  if (name.Size() > textconv::kLongestPartName || dos_names::NameSameFile(part.Name(), g_text_name)) {
    g_refused = name;
    g_refused.Append(": cannot be the name of a part");
    return false;
  }
  if (part.OpenForReading(devices::OnFailure::kRecord)) {
    uint8_t start[textconv::kArtOpeningLine.size()];
    size_t count = part.ReadBytes(start, sizeof start);
    part.Close();
    std::string_view opening(reinterpret_cast<char*>(start), count);
    if (opening.substr(0, textconv::kOpeningLine.size()) != textconv::kOpeningLine &&
        opening != textconv::kArtOpeningLine) {
      g_refused = name;
      g_refused.Append(": exists and is no converted script: not overwritten");
      return false;
    }
  }
  devices::LastIoError();
  part.CreateForWriting();
  return true;
}

void ShowCount(std::string_view words, int32_t next) {
  if (next == 1) {
    console::MoveCursor(1, kProgressRow);
    console::WriteText(words);
  } else {
    console::MoveCursor(static_cast<uint8_t>(words.size() + 1), kProgressRow);
  }
  console::WriteNumber(next);
  console::WriteNewLine();
}

void ShowProgress(int32_t next_line) { ShowCount("Converting Line ", next_line); }
void ShowRows(int32_t next_row) { ShowCount("Converting Row ", next_row); }

// What the command line asks besides the two names.
struct Options {
  art::Reading reading = art::Reading::kAsItSays;
  bool ice = false;
  bool wait_at_end = true;
};

// Options stand before the names, "--" ends them; the rest of the words go on
// to the command line as they always did.
bool TakeOptions(int argc, char** argv, Options* options, std::vector<char*>* rest) {
  rest->push_back(argv[0]);
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view word = argv[i];
    if (options_end || word.size() < 3 || word.substr(0, 2) != "--") {
      options_end = true;
      rest->push_back(argv[i]);
    } else if (word == "--") {
      options_end = true;
    } else if (word == "--art" || word == "--text") {
      art::Reading reading = word == "--art" ? art::Reading::kArt : art::Reading::kText;
      if (options->reading != art::Reading::kAsItSays && options->reading != reading) {
        devices::WriteFailureLine("", "--art and --text: only one of them (usage: vxconv --help)");
        return false;
      }
      options->reading = reading;
    } else if (word == "--ice") {
      options->ice = true;
    } else if (word == "--no-wait") {
      options->wait_at_end = false;
    } else {
      devices::WriteFailureLine(word, "unknown option (usage: vxconv --help)");
      return false;
    }
  }
  return true;
}

// The last bytes of the file, where a SAUCE record stands, read without
// taking any of the text from the handle that converts it.
std::vector<uint8_t> TailOf(std::string_view name) {
  std::vector<uint8_t> tail;
  dos_names::ResolvedName resolved = dos_names::Resolve(name);
  if (resolved.standard_stream || resolved.device != dos_names::Device::kNone) return tail;
  // A pipe is never opened twice: its bytes are the text's, read once.
  os::FileStatus info;
  if (!os::StatusOfPath(resolved.path, &info) || info.kind != os::FileStatus::kRegular) return tail;
  int fd = os::OpenFile(resolved.path, os::kReadOnly);
  if (fd < 0) return tail;
  if (os::StatusOf(fd, &info) && info.kind == os::FileStatus::kRegular &&
      info.size >= static_cast<int64_t>(art::kSauceSize)) {
    tail.resize(art::kSauceSize);
    if (os::ReadAt(fd, tail.data(), tail.size(), info.size - static_cast<int64_t>(tail.size())) !=
        static_cast<long>(tail.size())) {
      tail.clear();
    }
  }
  os::Close(fd);
  return tail;
}

// No art is this large; a file that is holds no drawn screen.
constexpr size_t kLargestArt = 32u << 20;

// The whole file, Ctrl-Z bytes and SAUCE record included; false when it is
// larger than any art.
bool ReadWhole(devices::TextFileHandle& file, std::vector<uint8_t>* bytes) {
  uint8_t chunk[devices::TextFileHandle::kReadSize];
  while (!file.AtPhysicalEnd()) {
    size_t count = file.ReadBytes(chunk, sizeof chunk);
    bytes->insert(bytes->end(), chunk, chunk + count);
    if (count == 0) bytes->push_back(file.ReadByte());  // a Ctrl-Z, which ReadBytes stops before
    if (bytes->size() > kLargestArt) return false;
  }
  return true;
}

// Told on the screen below the progress, and on standard error when the
// screen is not what is watched.
void Notice(std::string_view name, std::string_view notice) {
  console::WriteText(notice);
  console::WriteNewLine();
  process::ReportFailure(name, notice);
}

}  // namespace

int main(int argc, char** argv) {
  if (command_line::AnswerInformationOption(argc, argv, kVersion, kHelp)) return 0;
  Options options;
  std::vector<char*> words;
  if (!TakeOptions(argc, argv, &options, &words)) return 2;
  command_line::SetCommandLine(static_cast<int>(words.size()), words.data());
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

  // A drawn screen is read whole before the script is made, so that art that
  // cannot be read leaves an existing script as it was. Read as art whatever
  // it says, the whole file tells which art (an XBin by its start); else the
  // record at the file's end or the name says whether it is art at all.
  bool as_art = options.reading == art::Reading::kArt;
  art::Format format = art::Format::kText;
  art::Art drawn;
  if (options.reading == art::Reading::kAsItSays) {
    std::vector<uint8_t> tail = TailOf(text.Name());
    format = art::ChooseFormat(text.Name(), tail, art::ReadSauce(tail), options.reading);
  }
  if (as_art || format != art::Format::kText) {
    std::vector<uint8_t> bytes;
    if (!ReadWhole(text, &bytes)) {
      console::WriteText(shown_text);
      WriteLine(": larger than 32 MB, which no drawn screen is: nothing converted");
      process::Fail(1, command_line::Argument(1), "larger than 32 MB, which no drawn screen is: nothing converted");
    }
    if (as_art) format = art::ChooseFormat(text.Name(), bytes, art::ReadSauce(bytes), options.reading);
    drawn = art::ReadArt(bytes, format);
    if (!drawn.refusal.empty()) {
      console::WriteText(shown_text);
      console::WriteText(": ");
      WriteLine(drawn.refusal);
      process::Fail(1, command_line::Argument(1), drawn.refusal);
    }
    if (options.ice) drawn.ice = true;
    console::WriteText(shown_text);
    console::WriteText(": ");
    WriteLine(art::Description(drawn));
  }

  script.CreateForWriting();
  g_script_name = script_name;
  g_text_name = text.Name();
  textconv::Conversion converted =
      format == art::Format::kText
          ? textconv::ConvertText(text, script, ShowProgress, OpenPart)
          : textconv::ConvertArt(drawn, script, ShowRows, OpenPart, options.wait_at_end);
  text.Close();
  script.Close();
  for (const std::string& notice : drawn.notices) Notice(command_line::Argument(1), notice);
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
      g_refused.Append(format == art::Format::kText
                           ? ": longer than 150 scripts of 32670 bytes: the rest is not converted"
                           : ": more than 150 scripts of 32670 bytes: the rows after them are not converted");
    }
    console::WriteText(g_refused);
    console::WriteNewLine();
    process::Fail(1, "", g_refused);
  }
  process::Exit(0);
}
