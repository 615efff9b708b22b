// A program on a pseudo-terminal of the test's own: the test is the
// terminal, so it decides when (and whether) to answer what the program asks.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vxtest {

class PtyProgram {
 public:
  // Starts `arguments` (a program of the build's bin directory, or a path,
  // then its words) in `directory` on a new terminal of `columns` x `rows`.
  PtyProgram(const std::string& directory, const std::vector<std::string>& arguments,
             const std::vector<std::string>& environment = {}, int columns = 80, int rows = 25);
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // Reads what the program wrote until `text` has appeared (true) or the time is up.
  bool WaitForOutput(const std::string& text, int timeout_ms = 5000);
  // Reads for `milliseconds` whatever comes.
  void ReadFor(int milliseconds);
  void Send(const std::string& bytes);
  bool Running();
  // The exit code, -N after signal N, or -1000 when it did not end in time.
  int WaitForExit(int timeout_ms = 5000);
  const std::string& Output() const { return output_; }
  pid_t Pid() const { return pid_; }

 private:
  void ReadAvailable(int timeout_ms);
  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
  std::string output_;
};

}  // namespace vxtest
