// The run started as any program this one waits for (process/child.h).
#include "watcher/run.h"

#include <cerrno>
#include <cstring>

#include "devices/text_file.h"
#include "process/child.h"
#include "process/programs.h"
#include "text/bounded_string.h"

namespace watcher {
namespace {

constexpr int kFailureExit = 1;
constexpr int kArgumentCapacity = 8;  // the run's words, as given: two at most, and empty ones

char g_interpreter[os::kPathCapacity];
char g_log_setting[sizeof replay::kDescriptorSetting + 16];
char* g_arguments[kArgumentCapacity + 1];

[[noreturn]] void Refuse(std::string_view subject, std::string_view reason) {
  devices::WriteFailureLine(subject, reason);
  os::Exit(kFailureExit);
}

// Every run starts on a blank terminal, its cursor at 1,1, as its fresh screen
// is: SGR 0, CUP, ED 2 (ECMA-48 8.3.117, 8.3.21, 8.3.39).
void ClearTerminal() {
  if (os::IsTerminal(os::kStandardOutput)) os::WriteAll(os::kStandardOutput, "\x1b[0m\x1b[H\x1b[2J", 11);
}

}  // namespace

bool PrepareRuns(const char* name, int argc, char** argv, int log_fd, const char** reason) {
  if (!process::FindProgramBeside("veltrax", g_interpreter)) {
    *reason = "veltrax, which runs the script, is not installed beside vxwatch";
    return false;
  }
  int given = 0;
  g_arguments[given++] = const_cast<char*>(name);
  for (int i = 2; i < argc && given < kArgumentCapacity; ++i) g_arguments[given++] = argv[i];
  g_arguments[given] = nullptr;
  size_t length = sizeof replay::kDescriptorSetting - 1;
  std::memcpy(g_log_setting, replay::kDescriptorSetting, length);
  g_log_setting[length++] = '=';
  g_log_setting[length + FormatDecimal(log_fd, g_log_setting + length)] = '\0';
  process::PublishSettings({"VELTRAX_CONSOLE_FD", replay::kDescriptorSetting}, g_log_setting);
  return true;
}

Run StartRun(std::string_view script) {
  ClearTerminal();
  Run run = {0, -1};
  int failed = process::StartChild(os::Start{.path = g_interpreter, .argv = g_arguments}, &run.pid);
  if (failed != 0) Refuse(script, strerror(failed));
  run.ended = os::ChildEndNotice(run.pid);
  if (run.ended < 0) {
    int why = errno;
    os::AskToEnd(run.pid);
    Refuse("--watch", strerror(why));
  }
  return run;
}

os::ChildEnd Reap(Run& run) {
  os::ChildEnd end = process::ReapChild(run.pid);
  os::Close(run.ended);
  run.ended = -1;
  return end;
}

void EndRun(Run& run) {
  os::AskToEnd(run.pid);
  Reap(run);
}

}  // namespace watcher
