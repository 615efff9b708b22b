/* The floor of memory: a static C program that waits in poll and does
   nothing else. Given a file name, it first writes its own and its parent's
   process number there, so that it can stand at the end of a chain. */
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

/* Decimal digits of `value` at `out`, then `end`; returns the length. */
static int FormatNumber(long value, char end, char* out) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = (char)('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (int i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  out[count] = end;
  return count + 1;
}

int main(int argc, char** argv) {
  if (argc > 1) {
    char line[64];
    int length = FormatNumber(getpid(), ' ', line);
    length += FormatNumber(getppid(), '\n', line + length);
    int fd = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ssize_t ignored = write(fd, line, (size_t)length);
      (void)ignored;
      close(fd);
    }
  }
  for (;;) poll(0, 0, -1);
}
