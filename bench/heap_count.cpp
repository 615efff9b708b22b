// Counts heap allocations: preloaded (LD_PRELOAD) into a program, it wraps
// every allocating entry of the C library (operator new ends in malloc too)
// and, when the program ends, appends "PID PARENT COUNT PROGRAM" (its argv[0])
// to the file named by VXBENCH_HEAP_LOG. The parent tells a program from the
// copies of itself it starts, which have the same argv[0].
#include <fcntl.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void* __libc_valloc(size_t);
void* __libc_pvalloc(size_t);
}

namespace {

unsigned long g_count = 0;
char g_log_path[4096];
const char* g_program = "";
pid_t g_started_pid = 0;  // a process forked from it (not started anew) logs nothing
bool g_logged = false;

int FormatNumber(unsigned long value, char end, char* out) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (int i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  out[count] = end;
  return count + 1;
}

void Log() {
  if (g_logged || g_log_path[0] == '\0' || getpid() != g_started_pid) return;
  g_logged = true;
  char line[64 + 4096];
  int length = FormatNumber(static_cast<unsigned long>(getpid()), ' ', line);
  length += FormatNumber(static_cast<unsigned long>(getppid()), ' ', line + length);
  length += FormatNumber(g_count, ' ', line + length);
  size_t program_length = std::strlen(g_program);
  if (program_length > 4096) program_length = 4096;
  std::memcpy(line + length, g_program, program_length);
  length += static_cast<int>(program_length);
  line[length++] = '\n';
  int fd = open(g_log_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ssize_t ignored = write(fd, line, static_cast<size_t>(length));
  (void)ignored;
  close(fd);
}

// The C library hands constructors the arguments of main.
__attribute__((constructor)) void Start(int argc, char** argv, char**) {
  if (argc > 0 && argv[0] != nullptr) g_program = argv[0];
  g_started_pid = getpid();
  const char* path = getenv("VXBENCH_HEAP_LOG");
  if (path != nullptr && std::strlen(path) < sizeof g_log_path) std::strcpy(g_log_path, path);
}

__attribute__((destructor)) void Stop() { Log(); }

}  // namespace

extern "C" {

void* malloc(size_t size) {
  ++g_count;
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  ++g_count;
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) {
  ++g_count;
  return __libc_realloc(pointer, size);
}
void* reallocarray(void* pointer, size_t count, size_t size) {
  ++g_count;
  if (size != 0 && count > static_cast<size_t>(-1) / size) return nullptr;
  return __libc_realloc(pointer, count * size);
}
void* memalign(size_t alignment, size_t size) {
  ++g_count;
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  ++g_count;
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  ++g_count;
  void* pointer = __libc_memalign(alignment, size);
  if (pointer == nullptr) return 12;  // ENOMEM
  *out = pointer;
  return 0;
}
void* valloc(size_t size) {
  ++g_count;
  return __libc_valloc(size);
}
void* pvalloc(size_t size) {
  ++g_count;
  return __libc_pvalloc(size);
}

// The interpreter ends through _exit, which runs no destructor.
__attribute__((noreturn)) void _exit(int code) {
  Log();
  syscall(SYS_exit_group, code);
  __builtin_unreachable();
}
__attribute__((noreturn)) void _Exit(int code) { _exit(code); }

}  // extern "C"
