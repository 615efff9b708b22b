// The watching program of veltrax --watch. It runs the script as a run of its
// own (the first level of a chain, started as any run is), and sleeps in the
// one wait on that run's end and on an inotify watch of the script's folder.
// After a save it ends the run, nested levels first, and starts it again from
// the start on a cleared terminal, fed the keys typed so far through the log
// the run shares with it (terminal/replay.h). The run holds the terminal's
// modes; this program only writes the terminal's title and clears it.
#include "interpreter/watch.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "devices/command_line.h"
#include "os/os.h"
#include "devices/dos_names.h"
#include "language/script.h"
#include "os/cold_storage.h"
#include "os/os.h"
#include "process/child.h"
#include "process/lifecycle.h"
#include "process/runtime_error.h"
#include "terminal/replay.h"
#include "terminal/wait.h"
#include "text/bounded_string.h"

namespace interpreter {
namespace {

constexpr int kUsageExit = 2;
constexpr int kFailureExit = 1;
constexpr int kSavedCapacity = 16;  // saved files whose findings a title counts
constexpr char kUsage[] = "usage: veltrax --watch SCRIPT [COLOUR]";
constexpr int kArgumentCapacity = 8;  // the run's words, as given: two at most, and empty ones

using FileName = BoundedString<255>;

// The files of the folder that the run's own settings write into.
struct SettingFile {
  const char* setting;
  bool folder;  // the setting names a folder of files (the pages), not a file
};
constexpr SettingFile kSettingFiles[] = {
    {"VELTRAX_SCREEN_DUMP", false}, {"VELTRAX_RECORD", false}, {"VELTRAX_SOUND_FILE", false},
    {"VELTRAX_PRINTER", false},     {"VELTRAX_PAGES", true},
};

// Cold: a run that watches nothing never touches these pages.
VELTRAX_COLD_STORAGE char g_folder[sizeof dos_names::ResolvedName{}.path];
VELTRAX_COLD_STORAGE FileName g_script;  // the script's name in its folder
int g_folder_fd = -1;
int g_events = -1;
replay::Log* g_log = nullptr;
char g_log_setting[sizeof replay::kDescriptorSetting + 16];
char* g_run_arguments[kArgumentCapacity + 1];
VELTRAX_COLD_STORAGE FileName g_setting_files[std::size(kSettingFiles)];  // names in the folder, empty when elsewhere
bool g_pages_here = false;
bool g_terminal = false;

VELTRAX_COLD_STORAGE FileName g_saved[kSavedCapacity];
int g_saved_count = 0;

[[noreturn]] void Refuse(int code, std::string_view subject, std::string_view reason) {
  devices::WriteFailureLine(subject, reason);
  os::Exit(code);
}

void WriteTerminal(std::string_view bytes) {
  if (g_terminal) os::WriteAll(os::kStandardOutput, bytes.data(), bytes.size());
}

// --- the folder and what of it is a save --------------------------------------

bool SameFile(const os::FileStatus& a, const os::FileStatus& b) { return a.device == b.device && a.inode == b.inode; }

// The last part of `path`, and in `folder` what comes before it ("." for none).
std::string_view SplitPath(const char* path, char* folder, size_t capacity) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    std::memcpy(folder, ".", 2);
    return path;
  }
  size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
  if (length >= capacity) length = capacity - 1;
  std::memcpy(folder, path, length);
  folder[length] = '\0';
  return slash + 1;
}

// The files that the run's settings name in the watched folder: writing them
// is the run's doing.
void FindSettingFiles() {
  os::FileStatus watched;
  if (!os::StatusOf(g_folder_fd, &watched)) return;
  for (size_t i = 0; i < std::size(kSettingFiles); ++i) {
    const char* value = getenv(kSettingFiles[i].setting);
    if (value == nullptr || *value == '\0' || *value == '|') continue;
    char folder[os::kPathCapacity];
    os::FileStatus info;
    if (kSettingFiles[i].folder) {
      g_pages_here = os::StatusOfPath(value, &info) && SameFile(info, watched);
      continue;
    }
    std::string_view name = SplitPath(value, folder, sizeof folder);
    if (os::StatusOfPath(folder, &info) && SameFile(info, watched)) g_setting_files[i].Assign(name);
  }
}

bool AllDigits(std::string_view name) {
  for (char byte : name) {
    if (byte < '0' || byte > '9') return false;
  }
  return !name.empty();
}

// Names editors write beside the file they save: hidden swap and lock files,
// backups ending in "~", "#autosave#" files, and vim's probe "4913".
bool EditorsOwn(std::string_view name) {
  if (name.empty() || name.front() == '.' || name.back() == '~') return true;
  if (name.size() >= 2 && name.front() == '#' && name.back() == '#') return true;
  return AllDigits(name);
}

bool RunsOwn(std::string_view name, const os::FileStatus& info) {
  if (replay::RunWrote(*g_log, info.device, info.inode)) return true;
  for (const FileName& file : g_setting_files) {
    if (!file.Empty() && file.View() == name) return true;
  }
  return g_pages_here && (name == "index" || (name.starts_with("page-") && name.ends_with(".dump")));
}

void NoteSaved(std::string_view name) {
  for (int i = 0; i < g_saved_count; ++i) {
    if (g_saved[i].View() == name) return;
  }
  if (g_saved_count < kSavedCapacity) g_saved[g_saved_count++].Assign(name);
}

// Reads every event waiting; true when a file of the folder was saved, its
// name noted for the findings.
bool TakeSaves() {
  bool saved = false;
  os::TakeSaves(g_events, [](void* context, std::string_view name) {
    bool& any = *static_cast<bool*>(context);
    // Events were lost: something may have been saved.
    if (name.empty()) {
      any = true;
      return;
    }
    char path[256];
    os::FileStatus info;
    if (EditorsOwn(name) || name.size() >= sizeof path) return;
    std::memcpy(path, name.data(), name.size());
    path[name.size()] = '\0';
    if (!os::StatusInFolder(g_folder_fd, path, &info) || info.kind != os::FileStatus::kRegular ||
        RunsOwn(name, info)) {
      return;
    }
    NoteSaved(name);
    any = true;
  }, &saved);
  return saved;
}

// --- the findings --------------------------------------------------------------

bool IsScript(std::string_view name) {
  if (name == g_script.View()) return true;
  if (name.size() < 4) return false;
  std::string_view extension = name.substr(name.size() - 4);
  return UpperCased<4>(extension).View() == ".VXC";
}

// vxcheck beside this program: warnings counted in its output. -1 when it
// could not be run.
long CountFindings(const FileName* names, int count) {
  char program[4096 + 16];
  ssize_t length = readlink("/proc/self/exe", program, sizeof program - 16);
  if (length <= 0) return -1;
  program[length] = '\0';
  char* slash = std::strrchr(program, '/');
  if (slash == nullptr) return -1;
  std::memcpy(slash + 1, "vxcheck", 8);
  if (access(program, X_OK) != 0) return -1;

  // Each script named from the current folder, as the run names them.
  char paths[kSavedCapacity][sizeof g_folder + 256];
  char* arguments[kSavedCapacity + 3];
  int used = 0;
  arguments[used++] = program;
  arguments[used++] = const_cast<char*>("--");
  for (int i = 0; i < count && i < kSavedCapacity; ++i) {
    size_t folder = std::strlen(g_folder);
    std::memcpy(paths[i], g_folder, folder);
    paths[i][folder] = '/';
    std::memcpy(paths[i] + folder + 1, names[i].Data(), names[i].Size());
    paths[i][folder + 1 + names[i].Size()] = '\0';
    arguments[used++] = paths[i];
  }
  arguments[used] = nullptr;

  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) return -1;
  pid_t child = os::Fork();
  if (child == 0) {
    int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    dup2(nothing, STDERR_FILENO);
    execv(program, arguments);
    _exit(127);
  }
  close(output[1]);
  if (child < 0) {
    close(output[0]);
    return -1;
  }
  // One finding a line: "FILE:LINE:COLUMN: warning: MESSAGE".
  constexpr std::string_view kMark = ": warning: ";
  long findings = 0;
  size_t matched = 0;
  bool counted = false;
  char chunk[4096];
  while (true) {
    ssize_t got = read(output[0], chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) {
      char byte = chunk[i];
      if (byte == '\n') {
        matched = 0;
        counted = false;
        continue;
      }
      // The mark repeats nothing of its start but ": ", so a miss falls back that far at most.
      if (byte != kMark[matched]) matched = byte == ':' ? 1 : 0;
      else if (++matched == kMark.size()) {
        if (!counted) ++findings;
        counted = true;
        matched = 0;
      }
    }
  }
  close(output[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 2) return -1;
  return findings;
}

// --- the title -----------------------------------------------------------------

void Add(char* text, size_t* length, size_t capacity, std::string_view part) {
  for (char byte : part) {
    if (*length + 1 >= capacity) return;
    // A control character would end the title's sequence early.
    uint8_t code = static_cast<uint8_t>(byte);
    text[(*length)++] = code < 0x20 || code == 0x7F ? '?' : byte;
  }
}

void AddNumber(char* text, size_t* length, size_t capacity, long number, int digits) {
  char written[24];
  size_t count = FormatDecimal(number, written);
  for (size_t pad = count; pad < static_cast<size_t>(digits); ++pad) Add(text, length, capacity, "0");
  Add(text, length, capacity, std::string_view(written, count));
}

// OSC 2 (xterm's window title), ended by ST (ECMA-48 8.3.143).
void ShowTitle(bool reloaded, long findings, bool scripts_checked) {
  char title[512];
  size_t length = 0;
  Add(title, &length, sizeof title, "Veltrax: ");
  Add(title, &length, sizeof title, g_script.View());
  if (reloaded) {
    os::LocalTime now = os::LocalNow();
    Add(title, &length, sizeof title, " reloaded ");
    AddNumber(title, &length, sizeof title, now.hour, 2);
    Add(title, &length, sizeof title, ":");
    AddNumber(title, &length, sizeof title, now.minute, 2);
    Add(title, &length, sizeof title, ":");
    AddNumber(title, &length, sizeof title, now.second, 2);
  } else {
    Add(title, &length, sizeof title, " watched");
  }
  if (scripts_checked && findings < 0) {
    Add(title, &length, sizeof title, ", vxcheck not found");
  } else if (scripts_checked) {
    Add(title, &length, sizeof title, ", ");
    AddNumber(title, &length, sizeof title, findings, 1);
    Add(title, &length, sizeof title, findings == 1 ? " vxcheck finding" : " vxcheck findings");
  }
  WriteTerminal("\x1b]2;");
  WriteTerminal(std::string_view(title, length));
  WriteTerminal("\x1b\\");
}

// The findings of the scripts among the files saved, in the title.
void ShowReloaded() {
  FileName scripts[kSavedCapacity];
  int count = 0;
  for (int i = 0; i < g_saved_count; ++i) {
    if (IsScript(g_saved[i].View())) scripts[count++] = g_saved[i];
  }
  g_saved_count = 0;
  ShowTitle(true, count > 0 ? CountFindings(scripts, count) : 0, count > 0);
}

// --- the run -------------------------------------------------------------------

// The environment of the run: the inherited one with the log named, and
// without any console state to attach to, so that every run starts a chain.
void PrepareEnvironment(int log_fd) {
  size_t length = sizeof replay::kDescriptorSetting - 1;
  std::memcpy(g_log_setting, replay::kDescriptorSetting, length);
  g_log_setting[length++] = '=';
  g_log_setting[length + FormatDecimal(log_fd, g_log_setting + length)] = '\0';
  process::PublishSettings({"VELTRAX_CONSOLE_FD", replay::kDescriptorSetting}, g_log_setting);
}

struct Run {
  os::Pid pid;
  int ended;  // readable once the run has ended
};

Run StartRun() {
  Run run = {0, -1};
  int failed = process::StartChild(os::Start{.path = os::OwnExecutable(), .argv = g_run_arguments}, &run.pid);
  if (failed != 0) Refuse(kFailureExit, g_script.View(), strerror(failed));
  run.ended = os::ChildEndNotice(run.pid);
  if (run.ended < 0) {
    int why = errno;
    os::AskToEnd(run.pid);
    Refuse(kFailureExit, "--watch", strerror(why));
  }
  return run;
}

os::ChildEnd Reap(Run& run) {
  os::ChildEnd end = process::ReapChild(run.pid);
  os::Close(run.ended);
  run.ended = -1;
  return end;
}

// Ended as the program is asked to end: its levels end first and leave the
// terminal as a shell expects it.
void EndRun(Run& run) {
  os::AskToEnd(run.pid);
  Reap(run);
}

// Every run starts on a blank terminal, its cursor at 1,1, as its fresh screen is.
void ClearTerminal() { WriteTerminal("\x1b[0m\x1b[H\x1b[2J"); }

[[noreturn]] void EndAs(const os::ChildEnd& end) {
  WriteTerminal("\x1b[23;0t");  // the title the terminal had before (xterm's title stack)
  if (end.by_signal) os::DieBy(end.code);
  os::Exit(end.code);
}

}  // namespace

void WatchScript(int argc, char** argv) {
  // The words after --watch, as the run will read them.
  command_line::SetCommandLine(argc - 1, argv + 1);
  int words = command_line::ArgumentCount();
  if (words < 1 || words > 2) Refuse(kUsageExit, "", kUsage);
  BoundedString<64> script = language::ScriptFileName(command_line::Argument(1));
  dos_names::ResolvedName resolved = dos_names::Resolve(script.View());
  if (resolved.standard_stream || resolved.device != dos_names::Device::kNone) {
    Refuse(kUsageExit, script.View(), "a device, not a script file");
  }
  g_script.Assign(SplitPath(resolved.path, g_folder, sizeof g_folder));

  g_events = os::WatchFolder(g_folder);
  if (g_events < 0) Refuse(kFailureExit, g_folder, strerror(errno));
  g_folder_fd = os::OpenFile(g_folder, os::kReadOnly | os::kFolder);
  if (g_folder_fd < 0) Refuse(kFailureExit, g_folder, strerror(errno));
  int log_fd = -1;
  g_log = replay::Create(&log_fd);
  if (g_log == nullptr) Refuse(kFailureExit, "--watch", "no shared memory for the keys typed");
  PrepareEnvironment(log_fd);
  FindSettingFiles();
  int given = 0;
  g_run_arguments[given++] = const_cast<char*>(os::ProgramName());
  for (int i = 2; i < argc && given < kArgumentCapacity; ++i) g_run_arguments[given++] = argv[i];
  g_run_arguments[given] = nullptr;

  // Signals that end a program end the run first; Ctrl-C is the run's.
  process::Setup();
  os::IgnoreInterrupts();
  os::PrepareLocalTime();
  g_terminal = os::IsTerminal(os::kStandardOutput);
  WriteTerminal("\x1b[22;0t");  // the terminal's own title kept (xterm's title stack)
  FileName first[1] = {g_script};
  ShowTitle(false, CountFindings(first, 1), true);

  terminal::AlsoWatch(g_events);
  ClearTerminal();
  Run run = StartRun();
  while (true) {
    terminal::WaitEnd end = terminal::Wait(run.ended, -1, false);
    if (end == terminal::WaitEnd::kWatched) {
      if (!TakeSaves()) continue;
      EndRun(run);
      replay::ReplayAll(*g_log);
      ShowReloaded();
    } else {
      os::ChildEnd end = Reap(run);
      replay::MakeSound(*g_log);
      // Its keys took the run past its end before it was back: it runs again
      // up to the last wait it reached, and no further.
      if (!g_log->holding) EndAs(end);
      replay::ReplayToLastWait(*g_log);
    }
    ClearTerminal();
    run = StartRun();
  }
}

}  // namespace interpreter
