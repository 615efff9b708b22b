// The operating-system calls of the browser's interpreter: WASI's, whose host
// is the page (web/live/host.js), and the page's own (os/page_host.h). The
// page's one folder is the presentation's; its one program is the
// interpreter, each level an instance of it that the host runs to its end;
// there is no signal, no terminal mode and no memory shared between levels.
// What every implementation does alike is common.cpp's, what a system without
// signals or terminal modes answers absent.cpp's.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>
#include <wasi/api.h>

#include <cstring>
#include <strings.h>

#include "os/os.h"
#include "os/page_host.h"

namespace os {
namespace {

// The exit code of the level the host ran last, for WaitForChild.
int g_level_code = 0;

int OpenFlagsOf(unsigned flags) {
  static constexpr int kAccess[] = {O_RDONLY, O_WRONLY, O_RDWR, O_RDWR};
  int open_flags = kAccess[flags & kAccessMask];
  if ((flags & kCreate) != 0) open_flags |= O_CREAT;
  if ((flags & kTruncate) != 0) open_flags |= O_TRUNC;
  if ((flags & kAppend) != 0) open_flags |= O_APPEND;
  if ((flags & kFolder) != 0) open_flags |= O_DIRECTORY;
  return open_flags;
}

// The interpreter by any name: a last part of "veltrax", in any case, with
// or without an extension.
bool NamesInterpreter(const char* path) {
  const char* name = std::strrchr(path, '/');
  name = name != nullptr ? name + 1 : path;
  const char* dot = std::strchr(name, '.');
  size_t length = dot != nullptr ? static_cast<size_t>(dot - name) : std::strlen(name);
  return length == 7 && strncasecmp(name, "veltrax", 7) == 0;
}

}  // namespace

int64_t NowMs() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The host's clock tells the visitor's local time as it stands.
void PrepareLocalTime() {}

// No other program reads what this one writes.
bool MakePipe(int[2]) {
  errno = ENOSYS;
  return false;
}

bool WriteWithoutWaiting(int) {
  errno = ENOSYS;
  return false;
}

int OpenFile(const char* path, unsigned flags) { return open(path, OpenFlagsOf(flags), 0666); }

// The page's keys are an xterm's: no terminal description is read.
int OpenSystemFile(const char*) {
  errno = ENOENT;
  return -1;
}

// The page's folder holds no link, so staying beneath it is a matter of the
// name alone: not absolute, and no ".." anywhere in it.
int OpenFileBeneath(const char* path, unsigned flags) {
  bool outside = path[0] == '/';
  for (const char* part = path; *part != '\0' && !outside;) {
    const char* end = std::strchr(part, '/');
    size_t length = end != nullptr ? static_cast<size_t>(end - part) : std::strlen(part);
    outside = length == 2 && part[0] == '.' && part[1] == '.';
    part += length + (end != nullptr ? 1 : 0);
  }
  if (outside) {
    errno = EXDEV;
    return -1;
  }
  return OpenFile(path, flags);
}

// Guest mode, the only user of folders given by descriptor, has no page of its own.
int OpenFileInside(int, const char*, unsigned) {
  errno = ENOSYS;
  return -1;
}

// The page starts no file but the interpreter, whatever it says of others.
bool MayExecute(const char*) { return false; }

// Only guest mode, which a page has not, asks for a real path.
bool RealPath(const char*, char*) {
  errno = ENOSYS;
  return false;
}

// The tools that replace whole files run on Linux only.
int MakeUniqueFile(char*) {
  errno = ENOSYS;
  return -1;
}
bool RenameFile(const char* from, const char* to) { return rename(from, to) == 0; }
bool RemoveFile(const char* path) { return unlink(path) == 0; }

// The page's one folder is every level's working directory.
bool ChangeFolder(const char*) {
  errno = ENOSYS;
  return false;
}
bool ChangeFolder(int) {
  errno = ENOSYS;
  return false;
}
bool WorkingFolder(char*, size_t) {
  errno = ENOSYS;
  return false;
}

// The host's records of the folder, read a buffer at a time from where the
// last whole one ended (WASI's cookie).
bool ForEachName(const char* path, NameVisitor visit, void* context) {
  int fd = open(path, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  alignas(8) uint8_t records[1024];
  __wasi_dircookie_t cookie = 0;
  bool going = true;
  while (going) {
    __wasi_size_t used = 0;
    if (__wasi_fd_readdir(fd, records, sizeof records, cookie, &used) != 0) break;
    bool whole = used < sizeof records;  // a full buffer may have cut the last record short
    size_t at = 0;
    while (going && at + sizeof(__wasi_dirent_t) <= used) {
      __wasi_dirent_t entry;
      std::memcpy(&entry, records + at, sizeof entry);
      size_t name_at = at + sizeof entry;
      if (name_at + entry.d_namlen > used) break;  // cut short: read again from its cookie
      going = visit(context, std::string_view(reinterpret_cast<const char*>(records + name_at), entry.d_namlen));
      cookie = entry.d_next;
      at = name_at + entry.d_namlen;
    }
    if (whole || at == 0) break;
  }
  close(fd);
  return true;
}

// The page's screen is always the whole 80 x 25.
bool TerminalSize(int, int* rows, int* columns) {
  *rows = 25;
  *columns = 80;
  return true;
}

// The keys the page holds for the program and it has not read.
void DropTypedInput(int fd) {
  if (fd == kStandardInput) page_host::DropKeys();
}

// The waits suspend on the host (terminal/wait_browser.cpp); a poll is WASI's.
int Poll(PollEntry* entries, int count, int64_t timeout_ms) {
  struct pollfd descriptors[4];
  if (count > 4) count = 4;
  for (int i = 0; i < count; ++i) descriptors[i] = {entries[i].fd, POLLIN, 0};
  int ready = poll(descriptors, static_cast<nfds_t>(count), timeout_ms < 0 ? -1 : static_cast<int>(timeout_ms));
  for (int i = 0; i < count; ++i) entries[i].ready = ready > 0 && descriptors[i].revents != 0;
  return ready;
}

// The next level is a new instance of this program, run by the host while
// this one waits in the start.
int Spawn(const Start& start, Pid* child) {
  if (!NamesInterpreter(start.path)) return ENOENT;
  int32_t count = 0;
  while (start.argv[count] != nullptr) ++count;
  g_level_code = page_host::Start(start.argv, count);
  *child = 2;
  return 0;
}

ChildEnd WaitForChild(Pid) { return ChildEnd{false, g_level_code}; }
bool ChildHasEnded(Pid, ChildEnd* end) {
  *end = ChildEnd{false, g_level_code};
  return true;
}
// The page's programs know one another only by their levels.
Pid ProcessId() { return 1; }
Pid ParentId() { return 1; }
// WASI's C library keeps no name of the program: the page starts every level as veltrax.
const char* ProgramName() { return "veltrax"; }
const char* ProgramShortName() { return "veltrax"; }
const char* OwnExecutable() { return "veltrax"; }

// The page's levels share their state through its host, which copies it
// from one instance to the next; no memory is shared between them.
void* CreateShared(const char*, size_t, int* fd) {
  *fd = -1;
  return nullptr;
}

void* MapShared(int, size_t) { return nullptr; }

void Unmap(void*, size_t) {}

// The page's memory never shrinks.
void Discard(void*, size_t) {}

void Exit(int code) { _exit(code); }

}  // namespace os
