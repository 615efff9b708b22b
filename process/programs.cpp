// Programs started without a shell: the terminal is handed over and taken
// back, and the chain's state made sound again after them. Where the system
// starts nothing but the interpreter (the page), every start is a level of
// the chain, run to its end within os::Spawn.
#include "process/programs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "devices/dos_names.h"
#include "devices/guest.h"
#include "devices/speaker.h"
#include "os/os.h"
#include "process/chain.h"
#include "process/child.h"
#include "process/console.h"
#include "process/lifecycle.h"
#include "terminal/display.h"
#include "terminal/keyboard.h"
#include "terminal/tty.h"
#include "text/bounded_string.h"
#include "text/words.h"

namespace process {
namespace {

constexpr size_t kPathLimit = 79;

void Start(const char* executable, const char* argument_zero, std::string_view tail, ProgramKind kind) {
  StartedWords words;
  SplitStartedWords(argument_zero, tail, &words);
  if (!chain::MayStartAnother()) return;  // as deep as a chain may go: a start that fails
  // Where no program draws on the terminal itself, each is a level of the chain.
  if (!terminal::OthersDrawOnTerminal()) kind = ProgramKind::kInterpreter;

  chain::ShareState();
  console::Render();
  // The next level reads the keys typed ahead that this one has taken in.
  if (kind == ProgramKind::kInterpreter) console::GiveTypedAhead();
  // Another level of the chain takes raw input over as it is: in cooked mode,
  // keys typed meanwhile would be echoed by the terminal itself.
  bool keep_raw = kind == ProgramKind::kInterpreter && terminal::InRawMode();
  if (!keep_raw) terminal::RestoreMode();
  chain::State().chain.handover_parent = keep_raw ? os::ProcessId() : 0;
  speaker::ReleaseDevice();

  terminal::IgnoreBreak(true);
  os::Pid child = 0;
  int started = StartChild(os::Start{.path = executable, .argv = words.argv}, &child);
  os::ChildEnd end = started == 0 ? ReapChild(child) : os::ChildEnd{false, 0};
  // Whatever the program did to the shared memory, it is sound again.
  chain::MakeStateSound(chain::State());
  if (chain::State().chain.quitting) EndChain(chain::State().chain.quitting);
  console::TakeTypedAhead();
  chain::State().chain.handover_parent = 0;
  terminal::IgnoreBreak(false);
  terminal::EnterRawMode();

  if (started == 0 && kind == ProgramKind::kInterpreter && end.by_signal) {
    // Killed in the middle of a frame, perhaps: nothing the terminal shows is sure.
    display::RequestRepaint();
  }

  if (started == 0 && kind == ProgramKind::kForeign && terminal::OutputIsTerminal()) {
    // The program's text stays on the terminal until the script writes there.
    screen::ForgetWritten(chain::State().screen);
    display::ForgetTerminal();
    int column = 0;
    int row = 0;
    if (terminal::QueryCursor(&column, &row, &keyboard::Decoder()) && column <= screen::kColumns &&
        row <= screen::kRows) {
      console::MoveCursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
      display::SetTerminalCursor(column, row);
    }
  }
}

}  // namespace

void RunProgram(std::string_view path, std::string_view tail, ProgramKind kind) {
  BoundedString<kPathLimit> written(path.substr(0, kPathLimit));
  dos_names::ResolvedName resolved = dos_names::Resolve(written.View());
  if (resolved.standard_stream || resolved.device != dos_names::Device::kNone) return;
  char argument_zero[kPathLimit + 1];
  std::memcpy(argument_zero, written.Data(), written.Size());
  argument_zero[written.Size()] = '\0';
  const char* start = guest::ProgramToStart(resolved.path);
  if (start == nullptr) return;
  Start(start, argument_zero, tail, kind);
}

void RunShell() {
  const char* shell = getenv("SHELL");
  if (shell == nullptr || *shell == '\0') shell = "/bin/sh";
  const char* start = guest::ProgramToStart(shell);
  if (start == nullptr) return;
  Start(start, shell, "", ProgramKind::kForeign);
}

bool FindProgramBeside(const char* program, char* out) {
  char own[os::kPathCapacity];
  if (!os::RealPath(os::OwnExecutable(), own)) return false;
  char* slash = std::strrchr(own, '/');
  if (slash == nullptr) return false;
  *slash = '\0';
  static const char* const kPlaces[] = {"/", "/../libexec/veltrax/", "/../../bin/"};
  size_t folder = std::strlen(own);
  size_t name = std::strlen(program);
  for (const char* place : kPlaces) {
    size_t between = std::strlen(place);
    if (folder + between + name >= os::kPathCapacity) continue;
    std::memcpy(out, own, folder);
    std::memcpy(out + folder, place, between);
    std::memcpy(out + folder + between, program, name + 1);
    os::FileStatus status;
    if (os::StatusOfPath(out, &status) && status.kind == os::FileStatus::kRegular && os::MayExecute(out)) return true;
  }
  return false;
}

void RunInterpreter(std::string_view tail) {
  Start(os::OwnExecutable(), os::ProgramName(), tail, ProgramKind::kInterpreter);
}

}  // namespace process
