// A real terminal for the tests: a tmux server of the test's own, driven with
// send-keys and read back with capture-pane.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace vxtest {

bool TmuxAvailable();

#define REQUIRE_TMUX() \
  if (!vxtest::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed"

// One terminal cell as tmux shows it.
struct TerminalCell {
  std::string glyph;  // UTF-8
  int foreground = -1;  // text-mode colour 0-15, -1 for the terminal's default
  int background = -1;  // 0-7, -1 for the default
  bool blink = false;
};

struct TerminalScreen {
  std::vector<std::vector<TerminalCell>> rows;
  // Parses capture-pane -e output of a terminal `columns` wide.
  void Parse(const std::string& captured, int columns);
  std::string Row(int row) const;  // 1-based, trailing blanks cut
};

// How a terminal screen differs from a screen dump, or empty when it shows it
// exactly: every glyph, the colours of every visible glyph, the background of
// every blank (the terminal's default background counting as black).
std::string CompareWithDump(const TerminalScreen& terminal, const Screen& dump);

// True when `stty -a` output shows the flag set (not "-flag").
bool SttyFlagSet(const std::string& stty, const std::string& flag);

class Tmux;
// After a held run: the terminal is back in cooked mode (icanon, echo, opost,
// icrnl, isig, ixon) with a visible cursor at `column`, `row`.
void ExpectSaneTerminal(Tmux& terminal, int column, int row, const std::string& label = "");

class Tmux {
 public:
  explicit Tmux(int columns = 80, int rows = 25, const std::vector<std::string>& environment = {});
  ~Tmux();
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // Types text literally, then Enter when `enter` is set.
  void Type(const std::string& text, bool enter = false);
  // Sends tmux key names (Enter, C-c, F1, Up, ...).
  void Keys(const std::vector<std::string>& names);
  // Sends bytes as they stand, whatever character set the terminal is in.
  void SendBytes(const std::string& bytes);
  // From now on, every byte the programs write to the terminal is also
  // appended to `path`, before tmux reads it in any character set.
  void CopyOutputTo(const std::string& path);
  std::string Capture() const;
  TerminalScreen CaptureScreen() const;
  void CursorPosition(int* column, int* row) const;  // 1-based
  bool CursorVisible() const;
  std::string PaneTitle() const;  // as the programs set it (OSC 2)
  std::string PaneTty() const;  // the terminal device the programs run on
  void Resize(int columns, int rows);

  bool WaitForText(const std::string& text, int timeout_ms = 10000) const;
  bool WaitForFile(const std::string& path, int timeout_ms = 10000) const;

  // Clears the terminal, then runs `command` in `directory` through the shell;
  // afterwards its exit code and `stty -a` go to files, the shell runs `after`
  // and the terminal waits, so the screen stays as the program left it.
  // Returns once it has started.
  void RunAndHold(const std::string& directory, const std::string& command, const std::string& after = "");
  // After RunAndHold: waits for the program's end and gives its exit code (-1 on time-out).
  int WaitForExit(int timeout_ms = 15000);
  std::string SttyAfterExit() const;
  // What is not as a shell expects it once the held program has ended: a mode
  // of `stty` unset, a hidden cursor, a scroll region short of the terminal,
  // the alternate screen, origin mode; and, when `marker` was printed after
  // the program, a pen other than the terminal's default. Empty when sane.
  std::string ProblemsAfterExit(const std::string& marker = "") const;
  // Ends the hold, back to the shell prompt.
  void Release();

  int columns() const { return columns_; }

 private:
  std::string Command(const std::string& arguments) const;
  std::string socket_;
  int columns_;
  std::string hold_directory_;
};

}  // namespace vxtest
