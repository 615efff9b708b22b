// Runs the real programs headless, with typed keys and files, and reads back
// the screen dump, the exit code and the files they wrote.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace vxtest {

// The screen dump: 25 rows of glyphs, their attributes and the cursor.
struct Screen {
  std::vector<std::string> rows;  // UTF-8, 80 glyphs each
  uint8_t attributes[25][80] = {};
  int cursor_column = 0;
  int cursor_row = 0;
  bool bright_backgrounds = false;  // the dump's optional line after the cursor's

  bool Parse(const std::string& dump);
  // Row `row` (1-based) without its trailing blanks.
  std::string Row(int row) const;
  uint8_t Attribute(int column, int row) const { return attributes[row - 1][column - 1]; }
  // Every row, trailing blanks cut, joined by "\n" with trailing empty rows dropped.
  std::string Text() const;
};

// The pages VELTRAX_PAGES had dumped in `folder`, page-001.dump up to page
// `count`; fewer when one is missing or no dump.
std::vector<Screen> PageDumps(const std::string& folder, int count);

struct ProgramRun {
  std::string program = "veltrax";          // a program of the build's bin directory, or a path
  std::vector<std::string> arguments;
  std::string keys;                         // standard input
  std::string keys_from;                    // else a file of the working directory, say a FIFO the test writes
  Files files;                              // written into the working directory first
  std::vector<std::string> environment;     // extra NAME=VALUE settings
  std::string directory;                    // working directory; a fresh one when empty
  int timeout_seconds = 30;
  // Run as another user (nobody) when the tests run as root, so that file
  // permissions bind the program; the directories are opened to it.
  bool unprivileged = false;
  // Called once the program has started, with its process id and the working
  // directory; it may wait for a file or send the program a signal.
  std::function<void(int pid, const std::string& directory)> while_running;
};

struct RunResult {
  int exit_code = -1;     // -N when killed by signal N
  bool timed_out = false;
  std::string standard_output;
  std::string standard_error;
  bool has_screen = false;
  Screen screen;
  std::string directory;  // where the program ran

  bool HasFile(const std::string& name) const;
  std::string File(const std::string& name) const;
};

std::string BinDirectory();
std::string ProgramPath(const std::string& program);
// A process whose working directory is a test's folder, and what it runs.
struct ProcessInFolder {
  pid_t pid;
  std::string executable;  // the resolved path of /proc/PID/exe, empty if unreadable
};
// Every process now running with `directory` as its working directory.
std::vector<ProcessInFolder> ProcessesIn(const std::string& directory);

// Runs it and waits for its end; tests say what to run with ScriptRun.
RunResult Run(const ProgramRun& run);

}  // namespace vxtest
