// Starts a program COUNT times, one after another, each with posix_spawn and
// waitpid; prints the seconds taken. The programs find standard input and
// output on /dev/null, set once for all of them, so a start costs no more
// than the start itself.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vxbench_spawn COUNT PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  long count = std::strtol(argv[1], nullptr, 10);
  int report = dup(STDOUT_FILENO);
  int null_input = open("/dev/null", O_RDONLY);
  int null_output = open("/dev/null", O_WRONLY);
  if (report < 0 || null_input < 0 || null_output < 0) {
    std::perror("/dev/null");
    return 1;
  }
  dup2(null_input, STDIN_FILENO);
  dup2(null_output, STDOUT_FILENO);
  close(null_input);
  close(null_output);
  fcntl(report, F_SETFD, FD_CLOEXEC);

  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (long i = 0; i < count; ++i) {
    pid_t child;
    int error = posix_spawn(&child, argv[2], nullptr, nullptr, argv + 2, environ);
    if (error != 0) {
      std::fprintf(stderr, "vxbench_spawn: cannot start %s\n", argv[2]);
      return 1;
    }
    int status;
    if (waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "vxbench_spawn: %s did not end with code 0\n", argv[2]);
      return 1;
    }
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  dprintf(report, "%.6f\n", (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9);
  return 0;
}
