// tmux as a test terminal, and capture-pane -e parsed back into cells.
#include "tests/support/tmux.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <sstream>

#include "tests/support/clock.h"
#include "tests/support/files.h"
#include "tests/support/script_run.h"

namespace vxtest {
namespace {

std::string Output(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t count;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
  pclose(pipe);
  return output;
}

constexpr int kAnsiToVga[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kPalette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

int PaletteIndex(int red, int green, int blue) {
  for (int i = 0; i < 16; ++i) {
    if (kPalette[i][0] == red && kPalette[i][1] == green && kPalette[i][2] == blue) return i;
  }
  return -2;  // a colour outside the palette never matches
}

void ApplySgr(const std::vector<int>& parameters, TerminalCell* pen) {
  if (parameters.empty()) {
    *pen = TerminalCell{};
    return;
  }
  for (size_t i = 0; i < parameters.size(); ++i) {
    int p = parameters[i];
    if (p == 0) {
      *pen = TerminalCell{};
    } else if (p == 5) {
      pen->blink = true;
    } else if (p == 25) {
      pen->blink = false;
    } else if (p >= 30 && p <= 37) {
      pen->foreground = kAnsiToVga[p - 30];
    } else if (p >= 90 && p <= 97) {
      pen->foreground = kAnsiToVga[p - 90] + 8;
    } else if (p == 39) {
      pen->foreground = -1;
    } else if (p >= 40 && p <= 47) {
      pen->background = kAnsiToVga[p - 40];
    } else if (p >= 100 && p <= 107) {
      pen->background = kAnsiToVga[p - 100] + 8;
    } else if (p == 49) {
      pen->background = -1;
    } else if ((p == 38 || p == 48) && i + 4 < parameters.size() && parameters[i + 1] == 2) {
      int colour = PaletteIndex(parameters[i + 2], parameters[i + 3], parameters[i + 4]);
      (p == 38 ? pen->foreground : pen->background) = colour;
      i += 4;
    } else if ((p == 38 || p == 48) && i + 2 < parameters.size() && parameters[i + 1] == 5) {
      int index = parameters[i + 2];
      int colour = index < 8 ? kAnsiToVga[index] : index < 16 ? kAnsiToVga[index - 8] + 8 : -2;
      (p == 38 ? pen->foreground : pen->background) = colour;
      i += 2;
    }
  }
}

}  // namespace

bool TmuxAvailable() { return system("command -v tmux >/dev/null 2>&1") == 0; }

void TerminalScreen::Parse(const std::string& captured, int columns) {
  rows.clear();
  TerminalCell pen;
  std::vector<TerminalCell> row;
  auto end_row = [&]() {
    while (static_cast<int>(row.size()) < columns) {
      TerminalCell blank = pen;
      blank.glyph = " ";
      blank.foreground = -1;
      blank.blink = false;
      blank.background = -1;
      row.push_back(blank);
    }
    rows.push_back(row);
    row.clear();
  };
  for (size_t i = 0; i < captured.size();) {
    unsigned char byte = static_cast<unsigned char>(captured[i]);
    if (byte == '\n') {
      end_row();
      ++i;
    } else if (byte == 0x1b && i + 1 < captured.size() && captured[i + 1] == '[') {
      size_t end = i + 2;
      while (end < captured.size() && !(captured[end] >= 0x40 && captured[end] <= 0x7e)) ++end;
      if (end < captured.size() && captured[end] == 'm') {
        std::vector<int> parameters;
        std::string text = captured.substr(i + 2, end - i - 2);
        std::stringstream stream(text);
        std::string item;
        while (std::getline(stream, item, ';')) parameters.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
        ApplySgr(parameters, &pen);
      }
      i = end + 1;
    } else {
      size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
      TerminalCell cell = pen;
      cell.glyph = captured.substr(i, length);
      row.push_back(cell);
      i += length;
    }
  }
  if (!row.empty()) end_row();
}

std::string TerminalScreen::Row(int row) const {
  std::string text;
  for (const TerminalCell& cell : rows.at(static_cast<size_t>(row - 1))) text += cell.glyph;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string CompareWithDump(const TerminalScreen& terminal, const Screen& dump) {
  std::ostringstream differences;
  for (int row = 1; row <= 25 && row <= static_cast<int>(terminal.rows.size()); ++row) {
    if (terminal.Row(row) != dump.Row(row)) {
      differences << "row " << row << ": terminal \"" << terminal.Row(row) << "\", dump \"" << dump.Row(row)
                  << "\"\n";
      continue;
    }
    const std::vector<TerminalCell>& cells = terminal.rows[static_cast<size_t>(row - 1)];
    for (int column = 1; column <= 80 && column <= static_cast<int>(cells.size()); ++column) {
      const TerminalCell& cell = cells[static_cast<size_t>(column - 1)];
      uint8_t attribute = dump.Attribute(column, row);
      // Bit 7 is blinking, or a bright background where the dump says so.
      int background = dump.bright_backgrounds ? attribute >> 4 : (attribute >> 4) & 7;
      bool blinks = (attribute & 0x80) != 0 && !dump.bright_backgrounds;
      int shown_background = cell.background < 0 ? 0 : cell.background;
      bool blank = cell.glyph == " " || cell.glyph == "\xc2\xa0";
      bool same = shown_background == background;
      if (!blank) {
        same = same && cell.foreground == (attribute & 15) && cell.blink == blinks;
      }
      if (!same) {
        differences << "cell " << column << "," << row << " '" << cell.glyph << "': terminal fg " << cell.foreground
                    << " bg " << cell.background << (cell.blink ? " blink" : "") << ", dump attribute "
                    << static_cast<int>(attribute) << "\n";
      }
    }
  }
  return differences.str();
}

Tmux::Tmux(int columns, int rows, const std::vector<std::string>& environment) : columns_(columns) {
  static int sessions = 0;
  socket_ = "vxtest-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
  std::string settings = "env -u VELTRAX_CONSOLE_FD -u VELTRAX_WATCH_FD -u VELTRAX_SCREEN_DUMP -u COLORTERM TERM=xterm-256color";
  for (const std::string& setting : environment) settings += " " + ShellQuote(setting);
  std::string shell = settings + " PS1='$ ' bash --norc --noprofile";
  Output(Command("-f /dev/null new-session -d -s t -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
                 " " + ShellQuote(shell) + " \\; set-option -g status off"));
  WaitForText("$", 5000);
}

Tmux::~Tmux() { Output(Command("kill-server")); }

std::string Tmux::Command(const std::string& arguments) const {
  return "tmux -L " + socket_ + " " + arguments + " 2>/dev/null";
}

void Tmux::Type(const std::string& text, bool enter) {
  if (!text.empty()) Output(Command("send-keys -t t -l " + ShellQuote(text)));
  if (enter) Output(Command("send-keys -t t Enter"));
}

void Tmux::Keys(const std::vector<std::string>& names) {
  std::string arguments;
  for (const std::string& name : names) arguments += " " + name;
  Output(Command("send-keys -t t" + arguments));
}

void Tmux::SendBytes(const std::string& bytes) {
  std::string arguments;
  char hex[4];
  for (char byte : bytes) {
    snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(byte));
    arguments += std::string(" ") + hex;
  }
  Output(Command("send-keys -t t -H" + arguments));
}

void Tmux::CopyOutputTo(const std::string& path) {
  Output(Command("pipe-pane -o -t t " + ShellQuote("cat >> " + ShellQuote(path))));
}

std::string Tmux::Capture() const { return Output(Command("capture-pane -t t -p")); }

TerminalScreen Tmux::CaptureScreen() const {
  TerminalScreen screen;
  screen.Parse(Output(Command("capture-pane -t t -p -e -N")), columns_);
  return screen;
}

void Tmux::CursorPosition(int* column, int* row) const {
  std::string position = Output(Command("display-message -p -t t '#{cursor_x} #{cursor_y}'"));
  *column = 0;
  *row = 0;
  if (sscanf(position.c_str(), "%d %d", column, row) == 2) {
    ++*column;
    ++*row;
  }
}

std::string Tmux::PaneTty() const {
  std::string tty = Output(Command("display-message -p -t t '#{pane_tty}'"));
  while (!tty.empty() && (tty.back() == '\n' || tty.back() == ' ')) tty.pop_back();
  return tty;
}

bool Tmux::CursorVisible() const {
  return Output(Command("display-message -p -t t '#{cursor_flag}'")).rfind("1", 0) == 0;
}

std::string Tmux::PaneTitle() const {
  std::string title = Output(Command("display-message -p -t t '#{pane_title}'"));
  if (!title.empty() && title.back() == '\n') title.pop_back();
  return title;
}

void Tmux::Resize(int columns, int rows) {
  columns_ = columns;
  Output(Command("resize-window -t t -x " + std::to_string(columns) + " -y " + std::to_string(rows)));
}

bool Tmux::WaitForText(const std::string& text, int timeout_ms) const {
  return WaitFor([&] { return Capture().find(text) != std::string::npos; }, timeout_ms, 50);
}

bool Tmux::WaitForFile(const std::string& path, int timeout_ms) const {
  return WaitFor(
      [&] {
        struct stat info;
        return stat(path.c_str(), &info) == 0 && info.st_size > 0;
      },
      timeout_ms, 20);
}

void Tmux::RunAndHold(const std::string& directory, const std::string& command, const std::string& after) {
  hold_directory_ = directory;
  unlink((directory + "/.exit-code").c_str());
  unlink((directory + "/.stty").c_str());
  unlink((directory + "/.started").c_str());
  Type("cd " + ShellQuote(directory) + " && clear && echo > .started && " + command +
           "; echo $? > .exit-code; stty -a > .stty; " + (after.empty() ? "" : after + "; ") + "sleep 3600",
       true);
  WaitForFile(directory + "/.started", 5000);
}

int Tmux::WaitForExit(int timeout_ms) {
  if (!WaitForFile(hold_directory_ + "/.exit-code", timeout_ms)) return -1;
  WaitForFile(hold_directory_ + "/.stty", 2000);
  return std::atoi(ReadFile(hold_directory_ + "/.exit-code").c_str());
}

std::string Tmux::SttyAfterExit() const { return ReadFile(hold_directory_ + "/.stty"); }

std::string Tmux::ProblemsAfterExit(const std::string& marker) const {
  std::ostringstream problems;
  std::string stty = SttyAfterExit();
  if (stty.empty()) problems << "no stty output\n";
  for (const char* flag : {"icanon", "echo", "echoe", "opost", "onlcr", "icrnl", "isig", "iexten", "ixon"}) {
    if (!SttyFlagSet(stty, flag)) problems << "stty: " << flag << " is not set\n";
  }
  // The keys that a shell's line discipline needs.
  for (const char* key : {"intr = ^C", "quit = ^\\", "susp = ^Z", "eof = ^D"}) {
    if (stty.find(key) == std::string::npos) problems << "stty: not " << key << "\n";
  }
  std::string flags = Output(Command(
      "display-message -p -t t '#{cursor_flag} #{scroll_region_upper} #{scroll_region_lower} #{pane_height} "
      "#{alternate_on} #{origin_flag}'"));
  int cursor = -1, upper = -1, lower = -1, height = -1, alternate = -1, origin = -1;
  if (sscanf(flags.c_str(), "%d %d %d %d %d %d", &cursor, &upper, &lower, &height, &alternate, &origin) != 6) {
    problems << "tmux gave no flags: " << flags << "\n";
  } else {
    if (cursor != 1) problems << "the cursor is hidden\n";
    if (upper != 0 || lower != height - 1) problems << "scroll region " << upper << "-" << lower << "\n";
    if (alternate != 0) problems << "the alternate screen is on\n";
    if (origin != 0) problems << "origin mode is on\n";
  }
  if (!marker.empty()) {
    TerminalScreen screen = CaptureScreen();
    bool found = false;
    for (const std::vector<TerminalCell>& row : screen.rows) {
      std::string text;
      for (const TerminalCell& cell : row) text += cell.glyph;
      size_t at = text.find(marker);
      if (at == std::string::npos) continue;
      found = true;
      // Glyphs before the marker may be wider than one byte: count cells.
      size_t bytes = 0;
      size_t cell_index = 0;
      while (bytes < at) bytes += row[cell_index++].glyph.size();
      for (size_t i = 0; i < marker.size(); ++i) {
        const TerminalCell& cell = row[cell_index + i];
        if (cell.foreground != -1 || cell.background != -1 || cell.blink) {
          problems << "text after the program is drawn in fg " << cell.foreground << " bg " << cell.background
                   << (cell.blink ? " blinking" : "") << "\n";
          break;
        }
      }
      break;
    }
    if (!found) problems << "the shell's marker " << marker << " is not on the screen\n";
  }
  return problems.str();
}

void Tmux::Release() {
  Keys({"C-c"});
  SleepMs(100);
}

bool SttyFlagSet(const std::string& stty, const std::string& flag) {
  for (size_t at = stty.find(flag); at != std::string::npos; at = stty.find(flag, at + 1)) {
    bool starts = at == 0 || stty[at - 1] == ' ' || stty[at - 1] == '\n';
    size_t end = at + flag.size();
    bool ends = end == stty.size() || stty[end] == ' ' || stty[end] == '\n';
    if (starts && ends) return true;
  }
  return false;
}

void ExpectSaneTerminal(Tmux& terminal, int column, int row, const std::string& label) {
  std::string stty = terminal.SttyAfterExit();
  for (const char* flag : {"icanon", "echo", "opost", "icrnl", "isig", "ixon"}) {
    EXPECT_TRUE(SttyFlagSet(stty, flag)) << label << ": " << flag << " in " << stty;
  }
  int cursor_column = 0;
  int cursor_row = 0;
  terminal.CursorPosition(&cursor_column, &cursor_row);
  EXPECT_EQ(cursor_column, column) << label;
  EXPECT_EQ(cursor_row, row) << label;
  EXPECT_TRUE(terminal.CursorVisible()) << label;
}

}  // namespace vxtest
