// A program for the tests to start: appends one line to record.log in its
// working directory: the working directory, then every argument.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

int main(int argc, char** argv) {
  char directory[4096];
  std::string line = getcwd(directory, sizeof directory) != nullptr ? directory : "?";
  for (int i = 0; i < argc; ++i) line += std::string("|") + argv[i];
  line += "\n";
  int fd = open("record.log", O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return 1;
  bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  close(fd);
  return written ? 0 : 1;
}
