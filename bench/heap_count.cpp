// Counts heap allocations: linked into a program whose allocating entries of
// the C library are wrapped (ld --wrap; operator new ends in malloc too), it
// counts each and, when the program ends, appends "PID PARENT COUNT PROGRAM"
// (its argv[0]) to the file named by VXBENCH_HEAP_LOG. The parent tells a
// program from the copies of itself it starts, which have the same argv[0].
#include <fcntl.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

extern "C" {
void* __real_malloc(size_t);
void* __real_calloc(size_t, size_t);
void* __real_realloc(void*, size_t);
void* __real_reallocarray(void*, size_t, size_t);
void* __real_memalign(size_t, size_t);
void* __real_aligned_alloc(size_t, size_t);
int __real_posix_memalign(void**, size_t, size_t);
void* __real_valloc(size_t);
void* __real_pvalloc(size_t);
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

void* __wrap_malloc(size_t size) {
  ++g_count;
  return __real_malloc(size);
}
void* __wrap_calloc(size_t count, size_t size) {
  ++g_count;
  return __real_calloc(count, size);
}
void* __wrap_realloc(void* pointer, size_t size) {
  ++g_count;
  return __real_realloc(pointer, size);
}
void* __wrap_reallocarray(void* pointer, size_t count, size_t size) {
  ++g_count;
  return __real_reallocarray(pointer, count, size);
}
void* __wrap_memalign(size_t alignment, size_t size) {
  ++g_count;
  return __real_memalign(alignment, size);
}
void* __wrap_aligned_alloc(size_t alignment, size_t size) {
  ++g_count;
  return __real_aligned_alloc(alignment, size);
}
int __wrap_posix_memalign(void** out, size_t alignment, size_t size) {
  ++g_count;
  return __real_posix_memalign(out, alignment, size);
}
void* __wrap_valloc(size_t size) {
  ++g_count;
  return __real_valloc(size);
}
void* __wrap_pvalloc(size_t size) {
  ++g_count;
  return __real_pvalloc(size);
}

// The interpreter ends through _exit, which runs no destructor.
__attribute__((noreturn)) void __wrap__exit(int code) {
  Log();
  syscall(SYS_exit_group, code);
  __builtin_unreachable();
}
__attribute__((noreturn)) void __wrap__Exit(int code) { __wrap__exit(code); }

}  // extern "C"
