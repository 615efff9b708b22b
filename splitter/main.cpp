// VXSPLIT: writes every script of a linked-scripts file to a file of its own,
// showing each entry's progress on row 12.
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "screen/colours.h"
#include "text/bounded_string.h"
#include "devices/command_line.h"
#include "process/console.h"
#include "devices/dos_names.h"
#include "process/lifecycle.h"
#include "process/runtime_error.h"
#include "devices/text_file.h"
#include "splitter/entry_reader.h"

namespace {

constexpr const char* kVersion = "vxsplit " VELTRAX_VERSION " (Veltrax Linked Scripts to Veltrax Command Scripts)\n";
constexpr const char* kHelp =
    "Usage: vxsplit FILE\n"
    "Writes every script of a Veltrax linked-scripts file to a file of its own.\n"
    "\n"
    "  FILE  the linked-scripts file; \".VXL\" is added when its last part holds\n"
    "        no \".\".\n"
    "\n"
    "Each entry stands as %NAME% SCRIPT |. Its script is written to NAME in capitals,\n"
    "with \".VXC\" added when its last part holds no \".\"; an existing file of that\n"
    "name is replaced without asking. Scripts are written only in the current\n"
    "directory and below it: a NAME that is absolute, holds a \"..\", leads through a\n"
    "symbolic link or names a device (CON, NUL, PRN, LPT1) or the linked-scripts\n"
    "file itself is skipped and told on the screen.\n"
    "Text outside the entries is not written anywhere; a Ctrl-Z there ends the file.\n"
    "Exit status: 0 every script written, 1 one skipped or cut short, 2 no FILE,\n"
    "or a runtime error's number.\n";

constexpr std::string_view kTitle = "VXSPLIT (Veltrax Linked Scripts to Veltrax Command Scripts) Ver. 1.0";
constexpr std::string_view kRights = "Veltrax Copyright (c) the Veltrax project, All Rights Reserved";

constexpr uint8_t kProgressRow = 12;
constexpr uint8_t kCountColumn = 70;
constexpr uint8_t kFirstNoticeRow = 14;  // below the progress row and the row its count ends on

BoundedString<255> g_source_name;  // upper-cased, for the screen
uint8_t g_next_notice_row = kFirstNoticeRow;
bool g_any_notice = false;

void WriteLine(std::string_view text) {
  console::WriteText(text);
  console::WriteNewLine();
}

void ShowUsage() {
  console::SetForeground(screen::kGreen);
  WriteLine(kTitle);
  WriteLine(kRights);
  WriteLine("");
  WriteLine("Syntax: VXSPLIT filename.VXL");
  WriteLine("");
  console::PauseMs(3000);
}

void ShowProgress(std::string_view script_name) {
  struct Piece {
    std::string_view text;
    uint8_t colour;
  };
  const Piece pieces[] = {
      {"Deriving", screen::kBlue}, {" Script ", screen::kMagenta}, {script_name, screen::kGreen},
      {" From ", screen::kCyan},   {g_source_name, screen::kRed},   {"        ", screen::kRed},
  };
  console::MoveCursor(1, kProgressRow);
  console::ClearToLineEnd();
  for (const Piece& piece : pieces) {
    console::SetForeground(piece.colour);
    console::WriteText(piece.text);
  }
  console::WriteNewLine();
}

void ShowByteCount(int64_t count) {
  char digits[24];
  size_t length = FormatDecimal(count, digits);
  console::MoveCursor(kCountColumn, kProgressRow);
  console::WriteText(std::string_view(digits, length));
  console::WriteNewLine();
}

// Notices stay on the rows below the progress line, one after another, so a
// later entry does not hide them.
void ShowNotice(std::initializer_list<std::string_view> pieces) {
  console::MoveCursor(1, g_next_notice_row);
  console::ClearToLineEnd();
  console::SetForeground(screen::kRed);
  for (std::string_view piece : pieces) console::WriteText(piece);
  console::WriteNewLine();
  g_next_notice_row = console::CursorRow();
  g_any_notice = true;
}

// A notice is a script not written as the file asked: the run failed in part.
[[noreturn]] void Finish() {
  if (g_any_notice) console::MoveCursor(1, g_next_notice_row);
  process::Exit(g_any_notice ? 1 : 0);
}

// Why no script is written under a name; empty when it is written.
std::string_view RefusalOf(splitter::NameVerdict verdict) {
  switch (verdict) {
    case splitter::NameVerdict::kAccepted:
      return {};
    case splitter::NameVerdict::kAbsolute:
    case splitter::NameVerdict::kParentDirectory:
      return ": the name leads outside the current directory";
    case splitter::NameVerdict::kDevice:
      return ": the name is a device, not a file";
    case splitter::NameVerdict::kNoName:
      return ": the name holds no file name";
  }
  return {};
}

void Split(devices::TextFileHandle& source) {
  splitter::EntryReader reader;
  devices::TextFileHandle script;
  BoundedString<255> script_name;
  bool writing = false;  // false for an entry whose name is refused
  int64_t count = 0;
  while (true) {
    if (source.AtPhysicalEnd()) {
      if (reader.phase == splitter::Phase::kName) {
        ShowNotice({g_source_name, " ends inside the name of an entry: no script written for it"});
        process::ReportFailure(g_source_name, "ends inside the name of an entry: no script written for it");
      } else if (reader.phase == splitter::Phase::kBody && writing) {
        script.Close();
        ShowNotice({g_source_name, " ends inside Script ", script_name, ": the bytes read are kept"});
        process::ReportFailure(script_name, "the linked-scripts file ends inside it: the bytes read are kept");
      } else if (reader.phase == splitter::Phase::kBody) {
        ShowNotice({g_source_name, " ends inside Script ", script_name});
        process::ReportFailure(script_name, "the linked-scripts file ends inside it: not written");
      }
      return;
    }
    if (reader.phase == splitter::Phase::kBody && writing) ShowByteCount(++count);
    uint8_t byte = source.ReadByte();
    switch (splitter::Feed(reader, byte)) {
      case splitter::Step::kSkip:
        break;
      case splitter::Step::kEndOfRun:
        return;
      case splitter::Step::kNameDone: {
        script_name = splitter::ScriptFileName(reader.name);
        script.Assign(script_name);
        std::string_view refusal = RefusalOf(splitter::JudgeScriptName(script.Name()));
        if (refusal.empty() && dos_names::NameSameFile(script.Name(), source.Name())) {
          // Creating it would empty the very file being read.
          refusal = ": the name is that of the linked-scripts file itself";
        }
        if (refusal.empty() && dos_names::LeadsThroughLink(dos_names::Resolve(script.Name()).path)) {
          // Written through it, the script would land outside the current directory.
          refusal = ": the name leads through a symbolic link";
        }
        writing = refusal.empty();
        if (!writing) {
          ShowNotice({"Skipped Script ", script_name, refusal});
          BoundedString<255> reason("not written: ");
          reason.Append(refusal.substr(2));
          process::ReportFailure(script_name, reason);
          break;
        }
        ShowProgress(script_name);
        script.StayBeneath();  // a link made meanwhile is not followed either
        script.CreateForWriting();
        count = 0;
        break;
      }
      case splitter::Step::kBodyByte:
        if (writing) {
          char copied = static_cast<char>(byte);
          script.Write(std::string_view(&copied, 1));
          script.Flush();
        }
        break;
      case splitter::Step::kBodyDone:
        if (writing) script.Close();
        writing = false;
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (command_line::AnswerInformationOption(argc, argv, kVersion, kHelp)) return 0;
  command_line::SetCommandLine(argc, argv);
  console::Initialise();
  if (command_line::ArgumentCount() < 1) {
    ShowUsage();
    process::Fail(2, "", "no linked-scripts file given (usage: vxsplit FILE)");
  }
  BoundedString<255> source_name = command_line::Argument(1);
  if (!HasExtension(source_name)) source_name.Append(".VXL");
  devices::TextFileHandle source;
  source.Assign(source_name);
  source.OpenForReading();
  g_source_name = UpperCased<255>(source_name);
  console::WriteText("    ");
  WriteLine(kTitle);
  console::WriteText("     ");
  WriteLine(kRights);
  Split(source);
  Finish();
}
