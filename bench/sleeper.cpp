// The memory reference: does nothing but wait. Given a file name, it first
// writes its own and its parent's process number there.
#include <fcntl.h>
#include <unistd.h>

namespace {

// Decimal digits of `value` at `out`, then `end`; returns the length.
int FormatNumber(long value, char end, char* out) {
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

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    char line[64];
    int length = FormatNumber(getpid(), ' ', line);
    length += FormatNumber(getppid(), '\n', line + length);
    int fd = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ssize_t ignored = write(fd, line, static_cast<size_t>(length));
      (void)ignored;
      close(fd);
    }
  }
  while (true) pause();
}
