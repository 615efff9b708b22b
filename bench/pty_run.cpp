// Runs a program on a new pseudo-terminal of 80 x 25 and reads everything it
// writes there, the way a terminal would: a cursor position query (CSI 6 n,
// ECMA-48 DSR) is answered at once with row 1, column 1. Prints the bytes
// read and the seconds from the start to the end of the program's output.
//
//   vxbench_pty [--keys TEXT] [--output FILE] PROGRAM [ARGUMENT...]
//
// --keys types TEXT once the program has asked for the cursor (by then its
// terminal is in raw mode), or after half a second when it does not ask.
// --output keeps a copy of what was read.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

double Now() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

void WriteAll(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t count = write(fd, bytes, length);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    bytes += count;
    length -= static_cast<size_t>(count);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* keys = nullptr;
  const char* output_path = nullptr;
  int first = 1;
  while (first + 1 < argc && argv[first][0] == '-' && argv[first][1] == '-') {
    if (std::strcmp(argv[first], "--keys") == 0) {
      keys = argv[first + 1];
    } else if (std::strcmp(argv[first], "--output") == 0) {
      output_path = argv[first + 1];
    } else {
      break;
    }
    first += 2;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: vxbench_pty [--keys TEXT] [--output FILE] PROGRAM [ARGUMENT...]\n");
    return 2;
  }

  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    std::perror("posix_openpt");
    return 1;
  }
  struct winsize size = {25, 80, 0, 0};
  ioctl(master, TIOCSWINSZ, &size);
  const char* slave_name = ptsname(master);
  int output = output_path ? open(output_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;

  double start = Now();
  pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    return 1;
  }
  if (child == 0) {
    setsid();
    int slave = open(slave_name, O_RDWR);
    if (slave < 0) _exit(127);
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) close(slave);
    execvp(argv[first], argv + first);
    _exit(127);
  }

  long total = 0;
  bool keys_sent = keys == nullptr;
  char recent[4] = {0, 0, 0, 0};  // the last bytes read, for a query split over two reads
  char buffer[65536];
  while (true) {
    if (!keys_sent && Now() - start > 0.5) {
      WriteAll(master, keys, std::strlen(keys));
      keys_sent = true;
    }
    struct pollfd ready = {master, POLLIN, 0};
    int polled = poll(&ready, 1, keys_sent ? -1 : 50);
    if (polled < 0 && errno == EINTR) continue;
    if (polled == 0) continue;
    ssize_t count = read(master, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;  // EIO: the program and everything it started have closed the terminal
    total += count;
    if (output >= 0) WriteAll(output, buffer, static_cast<size_t>(count));
    for (ssize_t i = 0; i < count; ++i) {
      std::memmove(recent, recent + 1, 3);
      recent[3] = buffer[i];
      if (std::memcmp(recent, "\x1b[6n", 4) == 0) {
        WriteAll(master, "\x1b[1;1R", 6);
        if (!keys_sent) {
          WriteAll(master, keys, std::strlen(keys));
          keys_sent = true;
        }
      }
    }
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  double end = Now();
  if (output >= 0) close(output);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "vxbench_pty: %s did not end with code 0\n", argv[first]);
    return 1;
  }
  std::printf("%ld %.6f\n", total, end - start);
  return 0;
}
