// The guest settings and the checks of guest mode, made against real paths and
// the kernel's own confinement so that no spelling of a name gets around them.
#include "devices/guest.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "devices/dos_names.h"
#include "devices/text_file.h"
#include "os/cold_storage.h"
#include "os/os.h"
#include "text/bounded_string.h"

namespace guest {
namespace {

constexpr size_t kMaxPrograms = 16;
constexpr size_t kProgramPathCapacity = 256;  // a longer real path is a bad entry
constexpr int64_t kMaxIdleSeconds = 86400;
constexpr int64_t kFallbackIdleMs = 300 * 1000;  // the limit of a bad VELTRAX_GUEST_IDLE
constexpr char kDefaultSearchPath[] = "/usr/local/bin:/usr/bin:/bin";

bool g_active = false;
int g_root = -1;  // the presentation's folder; -1 refuses every file
const char* g_printer = nullptr;
int64_t g_idle_ms = 0;
size_t g_program_count = 0;
VELTRAX_COLD_STORAGE char g_programs[kMaxPrograms][kProgramPathCapacity];

// realpath's answers: kept off the stack, whose deepest page a waiting level keeps.
VELTRAX_COLD_STORAGE char g_real[os::kPathCapacity];

// The last refusal said, so that one ~OPEN (a test, then the open) says it once.
VELTRAX_COLD_STORAGE BoundedString<255> g_last_refused;

void Say(std::string_view subject, std::string_view first, std::string_view second = {}) {
  if (!os::IsTerminal(os::kStandardError)) devices::WriteFailureLine(subject, first, second);
}

bool IsExecutableFile(const char* path) {
  os::FileStatus info;
  return os::StatusOfPath(path, &info) && info.kind == os::FileStatus::kRegular && os::MayExecute(path);
}

// A name without "/" is looked up along PATH, as a shell finds a command.
bool FindOnPath(std::string_view name, char* found, size_t capacity) {
  const char* search = getenv("PATH");
  std::string_view dirs = search != nullptr && *search != '\0' ? search : kDefaultSearchPath;
  while (!dirs.empty()) {
    size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
    // An empty or relative directory would make the list depend on where the session starts.
    if (dir.empty() || dir[0] != '/' || dir.size() + name.size() + 2 > capacity) continue;
    std::memcpy(found, dir.data(), dir.size());
    found[dir.size()] = '/';
    std::memcpy(found + dir.size() + 1, name.data(), name.size());
    found[dir.size() + 1 + name.size()] = '\0';
    if (IsExecutableFile(found)) return true;
  }
  return false;
}

// Why an entry of VELTRAX_GUEST_PROGRAMS cannot be taken, or null when it is.
const char* TakeProgram(std::string_view entry) {
  if (g_program_count == kMaxPrograms) return "more programs than the 16 a guest may be allowed";
  char candidate[os::kPathCapacity];
  if (entry.size() >= sizeof candidate) return "the name is too long";
  if (entry.find('/') == std::string_view::npos) {
    if (!FindOnPath(entry, candidate, sizeof candidate)) return "no such program on PATH";
  } else if (entry[0] != '/') {
    return "a path must be absolute";
  } else {
    std::memcpy(candidate, entry.data(), entry.size());
    candidate[entry.size()] = '\0';
  }
  if (!os::RealPath(candidate, g_real)) return strerror(errno);
  if (!IsExecutableFile(g_real)) return "not an executable file";
  size_t length = std::strlen(g_real);
  if (length >= kProgramPathCapacity) return "the real path is too long";
  std::memcpy(g_programs[g_program_count++], g_real, length + 1);
  return nullptr;
}

void ReadPrograms(const char* setting, bool report) {
  g_program_count = 0;
  if (setting == nullptr) return;
  std::string_view entries = setting;
  while (!entries.empty()) {
    size_t colon = entries.find(':');
    std::string_view entry = entries.substr(0, colon);
    entries = colon == std::string_view::npos ? std::string_view{} : entries.substr(colon + 1);
    if (entry.empty()) continue;
    if (const char* reason = TakeProgram(entry)) {
      // One bad entry voids the list: a guest is allowed nothing rather than a guess.
      g_program_count = 0;
      if (report) {
        BoundedString<255> subject("VELTRAX_GUEST_PROGRAMS: ");
        subject.Append(entry);
        Say(subject, reason, "; no program may be started");
      }
      return;
    }
  }
}

int64_t ReadIdleLimit(const char* setting, bool report) {
  if (setting == nullptr || *setting == '\0') return 0;
  int64_t seconds = 0;
  for (const char* p = setting; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9' || seconds > kMaxIdleSeconds) {
      seconds = -1;
      break;
    }
    seconds = seconds * 10 + (*p - '0');
  }
  if (seconds >= 0 && seconds <= kMaxIdleSeconds) return seconds * 1000;
  if (report) Say("VELTRAX_GUEST_IDLE", "not a number of seconds from 0 to 86400; the limit is 300");
  return kFallbackIdleMs;
}

// Why a name is refused before the file system is asked, or null.
const char* RefusalByName(const char* path) {
  if (path[0] == '/') return "an absolute name leads out of the presentation's folder";
  for (const char* component = path; *component != '\0';) {
    const char* end = std::strchr(component, '/');
    size_t length = end != nullptr ? static_cast<size_t>(end - component) : std::strlen(component);
    if (length == 2 && component[0] == '.' && component[1] == '.') {
      return "\"..\" leads out of the presentation's folder";
    }
    if (end == nullptr) break;
    component = end + 1;
  }
  return nullptr;
}

// Opens `path` beneath the presentation's folder; on a refusal -1 and its reason.
int OpenBeneath(const char* path, unsigned flags, const char** reason) {
  *reason = RefusalByName(path);
  if (*reason != nullptr) return -1;
  if (g_root < 0) {
    *reason = "the presentation's folder could not be opened";
    return -1;
  }
  int fd = os::OpenFileInside(g_root, path, flags);
  if (fd >= 0) return fd;
  if (errno == EXDEV) {
    *reason = "a symbolic link leads out of the presentation's folder";
  } else if (errno == ENOSYS || errno == EINVAL || errno == E2BIG) {
    *reason = "this system cannot keep names beneath a folder (openat2 needs Linux 5.6)";
  }
  return -1;
}

}  // namespace

void Setup(bool report) {
  const char* mode = getenv("VELTRAX_GUEST");
  // Any value but "0" is guest mode: a mistyped setting must not open the show up.
  g_active = mode != nullptr && *mode != '\0' && std::strcmp(mode, "0") != 0;
  if (!g_active) return;
  if (g_root >= 0) os::Close(g_root);
  g_root = os::OpenFile(".", os::kPathOnly | os::kFolder);
  ReadPrograms(getenv("VELTRAX_GUEST_PROGRAMS"), report);
  g_printer = getenv("VELTRAX_GUEST_PRINTER");
  if (g_printer != nullptr && *g_printer == '\0') g_printer = nullptr;
  g_idle_ms = ReadIdleLimit(getenv("VELTRAX_GUEST_IDLE"), report);
}

bool Active() { return g_active; }

int OpenFile(const char* path, unsigned flags, std::string_view written) {
  if (!g_active) return os::OpenFile(path, flags);
  const char* reason = nullptr;
  int fd = OpenBeneath(path, flags, &reason);
  if (fd >= 0 || reason == nullptr) return fd;  // an ordinary failure keeps its errno
  BoundedString<255> refused(path);
  refused.Append(reason);
  if (refused.View() != g_last_refused.View()) Say(written, "refused in guest mode: ", reason);
  g_last_refused = refused;
  errno = EACCES;
  return -1;
}

const char* ProgramToStart(const char* path) {
  if (!g_active) return path;
  if (!os::RealPath(path, g_real)) return nullptr;
  for (size_t i = 0; i < g_program_count; ++i) {
    if (std::strcmp(g_real, g_programs[i]) == 0) return g_real;
  }
  return nullptr;
}

bool MayStartScript(std::string_view name) {
  if (!g_active) return true;
  dos_names::ResolvedName resolved = dos_names::Resolve(name.substr(0, 79));
  // The console, NUL and the printer hold no file to be kept in.
  if (resolved.standard_stream || resolved.device != dos_names::Device::kNone) return true;
  const char* reason = nullptr;
  int fd = OpenBeneath(resolved.path, os::kPathOnly, &reason);
  if (fd >= 0) {
    os::Close(fd);
    return true;
  }
  // A missing script beneath the folder starts, and says it is missing.
  return reason == nullptr && (errno == ENOENT || errno == ENOTDIR);
}

const char* PrinterDestination() { return g_printer; }

int64_t IdleLimitMs() { return g_active ? g_idle_ms : 0; }

bool MayCutAtCtrlZ() { return !g_active; }

}  // namespace guest
