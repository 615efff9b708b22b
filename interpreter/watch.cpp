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
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "devices/command_line.h"
#include "devices/local_time.h"
#include "devices/dos_names.h"
#include "language/script.h"
#include "os/descriptor_io.h"
#include "os/cold_storage.h"
#include "os/os.h"
#include "process/lifecycle.h"
#include "process/programs.h"
#include "process/runtime_error.h"
#include "terminal/replay.h"
#include "terminal/wait.h"
#include "text/bounded_string.h"

extern char** environ;

namespace interpreter {
namespace {

constexpr int kUsageExit = 2;
constexpr int kFailureExit = 1;
constexpr size_t kEnvironmentCapacity = 4096;
constexpr int kSavedCapacity = 16;  // saved files whose findings a title counts
// A file complete: written and closed, or renamed into place (a save by rename).
constexpr uint32_t kSaveEvents = IN_CLOSE_WRITE | IN_MOVED_TO;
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
VELTRAX_COLD_STORAGE char* g_environment[kEnvironmentCapacity];
char* g_run_arguments[kArgumentCapacity + 1];
VELTRAX_COLD_STORAGE FileName g_setting_files[std::size(kSettingFiles)];  // names in the folder, empty when elsewhere
bool g_pages_here = false;
bool g_terminal = false;

VELTRAX_COLD_STORAGE FileName g_saved[kSavedCapacity];
int g_saved_count = 0;

[[noreturn]] void Refuse(int code, std::string_view subject, std::string_view reason) {
  process::WriteFailureLine(subject, reason);
  os::Exit(code);
}

void WriteTerminal(std::string_view bytes) {
  if (g_terminal) os::WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
}

// --- the folder and what of it is a save --------------------------------------

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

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
  struct stat watched;
  if (fstat(g_folder_fd, &watched) != 0) return;
  for (size_t i = 0; i < std::size(kSettingFiles); ++i) {
    const char* value = getenv(kSettingFiles[i].setting);
    if (value == nullptr || *value == '\0' || *value == '|') continue;
    char folder[4096];
    struct stat info;
    if (kSettingFiles[i].folder) {
      g_pages_here = stat(value, &info) == 0 && SameFile(info, watched);
      continue;
    }
    std::string_view name = SplitPath(value, folder, sizeof folder);
    if (stat(folder, &info) == 0 && SameFile(info, watched)) g_setting_files[i].Assign(name);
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

bool RunsOwn(std::string_view name, const struct stat& info) {
  if (replay::RunWrote(*g_log, info.st_dev, info.st_ino)) return true;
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
  alignas(struct inotify_event) char buffer[16 * 1024];
  bool saved = false;
  while (true) {
    ssize_t count = read(g_events, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    for (ssize_t at = 0; at < count;) {
      const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
      // Events were lost: something may have been saved.
      if ((event->mask & IN_Q_OVERFLOW) != 0) saved = true;
      if ((event->mask & kSaveEvents) == 0 || (event->mask & IN_ISDIR) != 0 || event->len == 0) continue;
      std::string_view name(event->name);
      struct stat info;
      if (EditorsOwn(name) || fstatat(g_folder_fd, event->name, &info, 0) != 0 || !S_ISREG(info.st_mode) ||
          RunsOwn(name, info)) {
        continue;
      }
      NoteSaved(name);
      saved = true;
    }
  }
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
    local_time::Time now = local_time::GetCurrentTime();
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

bool IsSetting(const char* entry, std::string_view name) {
  return std::strncmp(entry, name.data(), name.size()) == 0 && entry[name.size()] == '=';
}

// The environment of the run: the inherited one with the log named, and
// without any console state to attach to, so that every run starts a chain.
void PrepareEnvironment(int log_fd) {
  size_t length = sizeof replay::kDescriptorSetting - 1;
  std::memcpy(g_log_setting, replay::kDescriptorSetting, length);
  g_log_setting[length++] = '=';
  g_log_setting[length + FormatDecimal(log_fd, g_log_setting + length)] = '\0';
  size_t kept = 0;
  for (char** entry = environ; *entry != nullptr && kept + 2 < kEnvironmentCapacity; ++entry) {
    if (IsSetting(*entry, "VELTRAX_CONSOLE_FD") || IsSetting(*entry, replay::kDescriptorSetting)) continue;
    g_environment[kept++] = *entry;
  }
  g_environment[kept++] = g_log_setting;
  g_environment[kept] = nullptr;
}

struct Run {
  pid_t pid;
  int ended;  // a pidfd: readable once the run has ended
};

Run StartRun() {
  posix_spawnattr_t attributes;
  process::StartAttributes(&attributes);
  Run run = {0, -1};
  sigset_t fatal;
  sigset_t previous;
  process::FatalSignals(&fatal);
  sigprocmask(SIG_BLOCK, &fatal, &previous);
  int failed = os::Spawn(&run.pid, "/proc/self/exe", &attributes, g_run_arguments, g_environment);
  if (failed == 0) process::ChildStarted(run.pid);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) Refuse(kFailureExit, g_script.View(), strerror(failed));
  run.ended = static_cast<int>(syscall(SYS_pidfd_open, run.pid, 0));
  if (run.ended < 0) {
    int why = errno;
    kill(run.pid, SIGTERM);
    Refuse(kFailureExit, "--watch", strerror(why));
  }
  return run;
}

int Reap(Run& run) {
  int status = 0;
  while (waitpid(run.pid, &status, 0) < 0 && errno == EINTR) {
  }
  process::ChildEnded();
  close(run.ended);
  run.ended = -1;
  return status;
}

// Ended as the program is asked to end: its levels end first and leave the
// terminal as a shell expects it.
void EndRun(Run& run) {
  kill(run.pid, SIGTERM);
  Reap(run);
}

// Every run starts on a blank terminal, its cursor at 1,1, as its fresh screen is.
void ClearTerminal() { WriteTerminal("\x1b[0m\x1b[H\x1b[2J"); }

[[noreturn]] void EndAs(int status) {
  WriteTerminal("\x1b[23;0t");  // the title the terminal had before (xterm's title stack)
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    raise(WTERMSIG(status));
  }
  os::Exit(WIFEXITED(status) ? WEXITSTATUS(status) : kFailureExit);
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

  g_events = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (g_events < 0 || inotify_add_watch(g_events, g_folder, kSaveEvents | IN_ONLYDIR) < 0) {
    Refuse(kFailureExit, g_folder, strerror(errno));
  }
  g_folder_fd = open(g_folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (g_folder_fd < 0) Refuse(kFailureExit, g_folder, strerror(errno));
  int log_fd = -1;
  g_log = replay::Create(&log_fd);
  if (g_log == nullptr) Refuse(kFailureExit, "--watch", "no shared memory for the keys typed");
  PrepareEnvironment(log_fd);
  FindSettingFiles();
  int given = 0;
  g_run_arguments[given++] = program_invocation_name;
  for (int i = 2; i < argc && given < kArgumentCapacity; ++i) g_run_arguments[given++] = argv[i];
  g_run_arguments[given] = nullptr;

  // Signals that end a program end the run first; Ctrl-C is the run's.
  process::Setup();
  signal(SIGINT, SIG_IGN);
  local_time::PrepareClock();
  g_terminal = isatty(STDOUT_FILENO) == 1;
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
      int status = Reap(run);
      replay::MakeSound(*g_log);
      // Its keys took the run past its end before it was back: it runs again
      // up to the last wait it reached, and no further.
      if (!g_log->holding) EndAs(status);
      replay::ReplayToLastWait(*g_log);
    }
    ClearTerminal();
    run = StartRun();
  }
}

}  // namespace interpreter
