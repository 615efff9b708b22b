// Start-up: the command line or the prompt, the loading line, the load, the
// run and the closing screen, in that order.
#include "interpreter/startup.h"

#include <cstring>

#include "interpreter/product_texts.h"
#include "interpreter/run_loop.h"
#include "interpreter/text_helpers.h"
#include "interpreter/watch.h"
#include "language/numbers.h"
#include "language/script.h"
#include "screen/colours.h"
#include "text/bounded_string.h"
#include "devices/command_line.h"
#include "os/os.h"
#include "process/console.h"
#include "terminal/recorder.h"
#include "process/lifecycle.h"
#include "process/pages.h"
#include "process/runtime_error.h"
#include "devices/text_file.h"

namespace interpreter {
namespace {

BoundedString<64> ScriptName;
int16_t StartColour = screen::kRed;
bool HelpMode = false;
devices::TextFileHandle ScriptFile;

void WriteOut(const char* text) { os::WriteAll(os::kStandardOutput, text, std::strlen(text)); }

// Answers --help and --version given as the only argument.
bool AnswerInformationOption(int argc, char** argv) {
  if (argc != 2) return false;
  if (std::strcmp(argv[1], "--version") == 0) {
    WriteOut("veltrax " VELTRAX_VERSION " (Veltrax Command Script Programming Language)\n");
    return true;
  }
  if (std::strcmp(argv[1], "--help") == 0) {
    WriteOut(
        "Usage: veltrax [SCRIPT [COLOUR [ANY]]]\n"
        "   or: veltrax --watch SCRIPT [COLOUR]\n"
        "Runs a Veltrax command script on an 80 x 25 colour text window.\n"
        "\n"
        "  SCRIPT  the script file; \".VXC\" is added when its last part holds no\n"
        "          \".\". Without it, veltrax asks for a name; an empty reply shows\n"
        "          the program information.\n"
        "  COLOUR  the text colour of the run, 0 to 15 (16 to 255 blink); red\n"
        "          when missing or not a number.\n"
        "  ANY     any third word: no closing screen at the end.\n"
        "  --watch run the script again whenever a file of its folder is saved,\n"
        "          back at the page being read with the keys typed so far; the\n"
        "          terminal's title tells the reload and vxcheck's findings.\n"
        "\n"
        "Scripts in code page 437 or UTF-8, with CR LF or LF line ends, run alike.\n"
        "Ctrl-C ends the innermost script of a chain, Ctrl-\\ every one of them.\n"
        "Exit status: 0 at the end, 1 a script missing or too long, 255 after\n"
        "Ctrl-C, 131 after Ctrl-\\, 124 after a guest's idle limit, or a runtime\n"
        "error's number.\n"
        "\n"
        "Settings: VELTRAX_PRINTER, VELTRAX_SOUND_FILE, VELTRAX_SCREEN_DUMP,\n"
        "VELTRAX_SCRIPT_CHARSET, VELTRAX_DEPTH_LIMIT, COLORTERM, SHELL; guest mode:\n"
        "VELTRAX_GUEST, VELTRAX_GUEST_PROGRAMS, VELTRAX_GUEST_PRINTER,\n"
        "VELTRAX_GUEST_IDLE.\n"
        "The script language is described in veltrax(1).\n");
    return true;
  }
  return false;
}

// Red unless argument 2 is a number; its low 8 bits set the foreground.
void ChooseForeground() {
  if (command_line::ArgumentCount() >= 2) {
    language::ParsedInteger colour = language::ParseInteger(command_line::Argument(2));
    if (colour.error_position == 0) {
      StartColour = language::Low16(colour.value);
      console::SetForeground(language::Low8(StartColour));
      return;
    }
  }
  StartColour = screen::kRed;
  console::SetForeground(screen::kRed);
}

// The screen says it, and the exit code and standard error say it to whoever started the run.
[[noreturn]] void EndWithMessage(std::string_view shown, std::string_view reason) {
  console::SetForeground(screen::kLightRed);
  console::ClearScreen();
  console::WriteText("Script ");
  console::WriteText(ScriptName);
  console::WriteText(shown);
  console::WriteNewLine();
  console::PauseMs(2000);
  process::Fail(1, ScriptName, reason);
}

void ShowInformationScreen() {
  for (const char* line : kInformationScreen) {
    console::WriteText(line);
    console::WriteNewLine();
  }
  char reply[1];
  console::ReadInputLine(reply, sizeof reply);
  process::Exit(0);
}

void ShowClosingScreen() {
  for (const CentredLine& line : kClosingScreen) CenterText(line.row, line.text);
}

}  // namespace

void StartInterpreter(int argc, char** argv) {
  if (AnswerInformationOption(argc, argv)) os::Exit(0);
  if (WatchAsked(argc, argv)) WatchScript(argc, argv);
  command_line::SetCommandLine(argc, argv);
  os::PrepareLocalTime();
  console::Initialise();
  devices::OpenPrinterDevice();
  int arguments = command_line::ArgumentCount();

  if (arguments == 0) console::ClearScreen();
  if (arguments >= 1) {
    ScriptName = language::ScriptFileName(command_line::Argument(1));
  }
  console::SetBackground(screen::kBlack);
  ChooseForeground();
  if (arguments == 0) {
    console::WriteText("Enter Filename or Press Enter for Help");
    console::WriteNewLine();
    console::ReadInputLine(ScriptName);
    if (ScriptName.Empty()) {
      HelpMode = true;
      ScriptName = "CON";
    }
  }

  pages::NameThisProgram(ScriptName);
  recorder::Title(ScriptName, true);
  ScriptFile.Assign(ScriptName);
  ScriptFile.OpenForReading(devices::OnFailure::kRecord);
  if (devices::LastIoError() != 0) {
    int why = devices::LastOsError();
    EndWithMessage(" Missing", why != 0 ? strerror(why) : "cannot be read");
  }

  console::SetForeground(screen::kLightRed);
  console::MoveCursor(1, kPromptRow);
  console::ClearToLineEnd();
  BoundedString<255> loading("Loading Script ");
  loading.Append(ScriptName);
  loading.Append(" Please Wait");
  CenterText(kPromptRow, loading);

  if (HelpMode) ShowInformationScreen();
  // Cutting the script would run half of it; it is refused instead.
  if (!language::LoadScript(ScriptFile)) EndWithMessage(" Too Long (over 32670 bytes)", "longer than the 32670 bytes a script holds");

  console::MoveCursor(1, kPromptRow);
  console::ClearToLineEnd();
  console::MoveCursor(1, 1);
  ChooseForeground();

  RunScript();

  if (arguments < 3) {
    console::ClearScreen();
    console::SetForeground(screen::kLightGrey);
    ShowClosingScreen();
  }
  console::MoveCursor(1, kPromptRow);
  process::Exit(0);
}

}  // namespace interpreter
