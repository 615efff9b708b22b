// vxwatch, the watching program of veltrax --watch, which hands it its whole
// command line. It runs the script as a run of its own (watcher/run.h) and
// sleeps in the one wait on that run's end and on the watch of the script's
// folder (watcher/saves.h). After a save it ends the run, nested levels
// first, and starts it again from the start on a cleared terminal, fed the
// keys typed so far through the log the run shares with it
// (terminal/replay.h); the title tells vxcheck's findings in the scripts
// saved (watcher/findings.h). The run holds the terminal's modes; this
// program only writes the terminal's title and clears it.
#include <cerrno>
#include <cstring>
#include <string_view>

#include "devices/command_line.h"
#include "devices/dos_names.h"
#include "devices/text_file.h"
#include "language/script.h"
#include "os/cold_storage.h"
#include "os/os.h"
#include "process/lifecycle.h"
#include "terminal/replay.h"
#include "terminal/title.h"
#include "terminal/wait.h"
#include "text/bounded_string.h"
#include "watcher/findings.h"
#include "watcher/run.h"
#include "watcher/saves.h"

namespace {

constexpr int kUsageExit = 2;
constexpr int kFailureExit = 1;
constexpr char kUsage[] = "usage: veltrax --watch SCRIPT [COLOUR]";

VELTRAX_COLD_STORAGE char g_folder[sizeof dos_names::ResolvedName{}.path];
VELTRAX_COLD_STORAGE watcher::FileName g_script;  // the script's name in its folder

// Said whatever standard output is: the run has not started.
[[noreturn]] void Refuse(int code, std::string_view subject, std::string_view reason) {
  devices::WriteFailureLine(subject, reason);
  os::Exit(code);
}

// The findings of the scripts among the files saved, in the title.
void ShowReloaded() {
  watcher::FileName saved[watcher::kSavedCapacity];
  int count = watcher::TakeSavedNames(saved);
  watcher::ShowTitle(g_script, true, watcher::CountFindings(g_folder, g_script, saved, count));
}

[[noreturn]] void EndAs(const os::ChildEnd& end) {
  title::GiveBack();
  if (end.by_signal) os::DieBy(end.code);
  os::Exit(end.code);
}

}  // namespace

int main(int argc, char** argv) {
  // The words after --watch, as the run will read them.
  command_line::SetCommandLine(argc - 1, argv + 1);
  int words = command_line::ArgumentCount();
  if (argc < 2 || std::strcmp(argv[1], "--watch") != 0 || words < 1 || words > 2) Refuse(kUsageExit, "", kUsage);
  BoundedString<64> script = language::ScriptFileName(command_line::Argument(1));
  dos_names::ResolvedName resolved = dos_names::Resolve(script.View());
  if (resolved.standard_stream || resolved.device != dos_names::Device::kNone) {
    Refuse(kUsageExit, script.View(), "a device, not a script file");
  }
  g_script.Assign(dos_names::SplitPath(resolved.path, g_folder, sizeof g_folder));

  if (!watcher::WatchFolder(g_folder)) Refuse(kFailureExit, g_folder, strerror(errno));
  int log_fd = -1;
  replay::Log* log = replay::Create(&log_fd);
  if (log == nullptr) Refuse(kFailureExit, "--watch", "no shared memory for the keys typed");
  const char* reason = nullptr;
  if (!watcher::PrepareRuns(os::ProgramName(), argc, argv, log_fd, &reason)) Refuse(kFailureExit, "--watch", reason);

  // Signals that end a program end the run first; Ctrl-C is the run's.
  process::Setup();
  os::IgnoreInterrupts();
  os::PrepareLocalTime();
  title::Keep();
  watcher::ShowTitle(g_script, false, watcher::CountFindings(g_folder, g_script, &g_script, 1));

  terminal::AlsoWatch(watcher::SavesDescriptor());
  watcher::Run run = watcher::StartRun(g_script);
  while (true) {
    terminal::WaitEnd end = terminal::Wait(run.ended, -1, false);
    if (end == terminal::WaitEnd::kWatched) {
      if (!watcher::TakeSaves(*log)) continue;
      watcher::EndRun(run);
      replay::ReplayAll(*log);
      ShowReloaded();
    } else {
      os::ChildEnd ended = watcher::Reap(run);
      replay::MakeSound(*log);
      // Its keys took the run past its end before it was back: it runs again
      // up to the last wait it reached, and no further.
      if (!log->holding) EndAs(ended);
      replay::ReplayToLastWait(*log);
    }
    run = watcher::StartRun(g_script);
  }
}
