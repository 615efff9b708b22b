// Difference rendering of the shared video buffer with ECMA-48 / xterm sequences.
#include "platform/renderer.h"

#include <cstdlib>
#include <cstring>

#include "text/bounded_string.h"
#include "platform/console_state.h"
#include "text/glyphs.h"
#include "platform/terminal.h"
#include "screen/colours.h"

namespace renderer {
namespace {

// Turns the difference between the video buffer and what the terminal is believed to show into one
// buffered run of escape sequences. Render handles a resize or full repaint first, then scrolls,
// bells, changed cells and the cursor, and sends the frame with Flush. The helpers record in the
// shared state the cursor place, colours and cell contents they have sent, so that record must
// follow what is written or later differences come out wrong. A failed write sets g_broken, after
// which nothing more is sent.
constexpr int64_t kFrameIntervalMs = 33;
constexpr int kEraseRunMinimum = 8;  // shorter blank runs are cheaper as blanks

using screen::kAnsiOrder;
using screen::kVgaPalette;

bool g_true_colour = false;
bool g_broken = false;
int64_t g_last_frame_ms = 0;

// One frame, written with as few write calls as its size allows.
struct Frame {
  static constexpr size_t kCapacity = 16384;
  char bytes[kCapacity] = {};  // so that the frame is initialised at compile time
  size_t length = 0;

  void Reserve(size_t count) {
    // Flushing makes room only for a piece of at most kCapacity bytes, so no single piece may be
    // longer.
    if (length + count > kCapacity) Flush();
  }
  void Append(const char* text, size_t count) {
    Reserve(count);
    std::memcpy(bytes + length, text, count);
    length += count;
  }
  void Append(const char* text) { Append(text, std::strlen(text)); }
  void AppendNumber(int value) {
    Reserve(12);
    length += FormatDecimal(value, bytes + length);
  }
  void Flush() {
    if (length > 0 && !g_broken && !terminal::Write(bytes, length)) g_broken = true;
    // Emptied even after a failed write, so that later appends still have room.
    length = 0;
  }
};

Frame g_frame;

bool IsBlank(uint8_t character) { return character == 0 || character == ' '; }

// What a cell looks like: a blank shows only its background.
uint32_t VisualKey(console::Cell cell) {
  // The foreground and blink bits are dropped, so a change in them alone does not redraw a blank:
  // a space with attribute 0x1F gives 0x1020, while an A with it gives 0x1F41.
  if (IsBlank(cell.character)) return 0x20u | (static_cast<uint32_t>(cell.attribute & 0x70) << 8);
  return cell.character | (static_cast<uint32_t>(cell.attribute) << 8);
}

void MoveTo(console::SharedState& state, int column, int row) {
  // Columns count from 1, so a terminal_column of 0 matches no target and forces the sequence out.
  if (state.terminal_column == column && state.terminal_row == row) return;
  g_frame.Append("\x1b[");  // CUP, ECMA-48 8.3.21
  g_frame.AppendNumber(row);
  g_frame.Append(";");
  g_frame.AppendNumber(column);
  g_frame.Append("H");
  state.terminal_column = static_cast<int16_t>(column);
  state.terminal_row = static_cast<int16_t>(row);
}

void AppendColour(bool foreground, uint8_t colour) {
  if (g_true_colour) {
    const screen::Rgb& rgb = kVgaPalette[colour];
    g_frame.Append(foreground ? ";38;2;" : ";48;2;");
    g_frame.AppendNumber(rgb.red);
    g_frame.Append(";");
    g_frame.AppendNumber(rgb.green);
    g_frame.Append(";");
    g_frame.AppendNumber(rgb.blue);
  } else if (foreground) {
    g_frame.Append(";");
    g_frame.AppendNumber((colour & 8 ? 90 : 30) + kAnsiOrder[colour & 7]);
  } else {
    g_frame.Append(";");
    g_frame.AppendNumber(40 + kAnsiOrder[colour & 7]);
  }
}

// SGR, ECMA-48 8.3.117; blink is SGR 5.
void UseAttribute(console::SharedState& state, uint8_t attribute, bool blank) {
  int32_t current = state.terminal_sgr;
  if (current == attribute) return;
  // A blank needs only the right background: with 0x17 in use, a blank of 0x1E goes out unchanged,
  // as the two differ in foreground bits alone. The range test keeps values that are no attribute
  // byte out of the comparison.
  if (blank && current >= 0 && current <= 0xFF && ((current ^ attribute) & 0x70) == 0) return;
  // The leading 0 resets everything, so blink does not carry over; 0x9E then adds blink,
  // foreground 14 and background 1.
  g_frame.Append("\x1b[0");
  if (attribute & 0x80) g_frame.Append(";5");
  AppendColour(true, attribute & 15);
  AppendColour(false, (attribute >> 4) & 7);
  g_frame.Append("m");
  state.terminal_sgr = attribute;
}

void ForgetShadow(console::SharedState& state, bool redraw_pristine) {
  for (int row = 0; row < console::kRows; ++row) {
    for (int column = 0; column < console::kColumns; ++column) {
      state.shadow[row][column] = console::kUnknownShadow;
      // A pristine cell is skipped by DrawCells, so a full redraw has to clear the mark too.
      if (redraw_pristine) state.pristine[row][column] = 0;
    }
  }
}

void SendScrolls(console::SharedState& state) {
  int count = state.pending_scroll;
  state.pending_scroll = 0;
  if (count >= console::kRows || terminal::Rows() < console::kRows) {
    // Nothing of the old rows stays in place: every cell is drawn again.
    ForgetShadow(state, true);
    return;
  }
  if (!state.scroll_region_set) {
    g_frame.Append("\x1b[1;25r");  // DECSTBM; it homes the cursor
    state.scroll_region_set = 1;
    state.terminal_column = 0;
  }
  // Many terminals fill a scrolled-in row with the current background, so the default colours are
  // set first.
  if (state.terminal_sgr != console::kDefaultSgr) {
    g_frame.Append("\x1b[0m");
    state.terminal_sgr = console::kDefaultSgr;
  }
  MoveTo(state, 1, console::kRows);
  for (int i = 0; i < count; ++i) g_frame.Append("\n");  // LF at the bottom margin scrolls, 8.3.74
  for (int row = 0; row < console::kRows; ++row) {
    for (int column = 0; column < console::kColumns; ++column) {
      // Moving rows up from the top reads each one before it is overwritten. With a count of 2,
      // row 0 takes row 2, and the last two rows become unknown.
      state.shadow[row][column] = row + count < console::kRows ? state.shadow[row + count][column]
                                                               : console::kUnknownShadow;
    }
  }
}

void DrawCells(console::SharedState& state) {
  int rows = terminal::Rows() < console::kRows ? terminal::Rows() : console::kRows;
  int columns = terminal::Columns() < console::kColumns ? terminal::Columns() : console::kColumns;
  for (int row = 0; row < rows; ++row) {
    int column = 0;
    while (column < columns) {
      console::Cell cell = state.cells[row][column];
      uint32_t key = VisualKey(cell);
      if (state.pristine[row][column] || state.shadow[row][column] == key) {
        ++column;
        continue;
      }
      if (IsBlank(cell.character)) {
        int run = 1;
        // The run stops at a pristine cell or one that looks different; cells that already match
        // the terminal are included, since one erase covers them.
        while (column + run < columns && !state.pristine[row][column + run] &&
               VisualKey(state.cells[row][column + run]) == key) {
          ++run;
        }
        // Erasing fills with the current background only where the terminal
        // does back-colour erase, and tmux does not report such cells: keep
        // erasing for black, where every terminal agrees.
        if (run >= kEraseRunMinimum && (cell.attribute & 0x70) == 0) {
          MoveTo(state, column + 1, row + 1);
          UseAttribute(state, cell.attribute, true);
          g_frame.Append("\x1b[");  // ECH, ECMA-48 8.3.38: erases in the current background
          g_frame.AppendNumber(run);
          g_frame.Append("X");
          for (int i = 0; i < run; ++i) state.shadow[row][column + i] = key;
          column += run;
          continue;
        }
      }
      MoveTo(state, column + 1, row + 1);
      UseAttribute(state, cell.attribute, IsBlank(cell.character));
      const glyphs::Utf8Glyph& glyph = glyphs::Utf8(cell.character);
      g_frame.Append(glyph.bytes, glyph.length);
      state.shadow[row][column] = key;
      // Cells count from 0 and terminal columns from 1, so the cursor now stands at column + 1;
      // after cell 79 of an 80-column terminal that is 81, which is stored as 0.
      ++column;
      // Past the terminal's last column the cursor waits to wrap: its place is unknown.
      state.terminal_column = column + 1 > terminal::Columns() ? 0 : static_cast<int16_t>(column + 1);
    }
  }
}

}  // namespace

void Setup() {
  const char* colour_term = getenv("COLORTERM");
  g_true_colour = colour_term != nullptr &&
                  (std::strcmp(colour_term, "truecolor") == 0 || std::strcmp(colour_term, "24bit") == 0);
}

bool Render() {
  if (!terminal::OutputIsTerminal()) return true;
  if (g_broken) return false;
  console::SharedState& state = console::State();
  if (terminal::g_resized) {
    // Cleared before the size is read, so a resize that arrives meanwhile is handled by the next
    // frame.
    terminal::g_resized = 0;
    terminal::RefreshSize();
    state.repaint_all = 1;
  }
  if (state.repaint_all) {
    state.repaint_all = 0;
    // A full repaint draws the rows where they now belong, so scrolls still waiting would only
    // shift them.
    state.pending_scroll = 0;
    state.terminal_column = 0;
    state.terminal_sgr = console::kUnknownSgr;
    ForgetShadow(state, true);
  }
  if (state.pending_scroll > 0) SendScrolls(state);
  for (; state.pending_bells > 0; --state.pending_bells) g_frame.Append("\a");  // BEL
  DrawCells(state);
  if (state.cursor_row <= terminal::Rows() && state.cursor_column <= terminal::Columns()) {
    MoveTo(state, state.cursor_column, state.cursor_row);
  }
  g_frame.Flush();
  g_last_frame_ms = terminal::NowMs();
  return !g_broken;
}

bool RenderIfDue() {
  if (!terminal::OutputIsTerminal()) return true;
  if (terminal::NowMs() - g_last_frame_ms < kFrameIntervalMs) return !g_broken;
  return Render();
}

void ForgetTerminal() {
  console::SharedState& state = console::State();
  for (int row = 0; row < console::kRows; ++row) {
    for (int column = 0; column < console::kColumns; ++column) {
      state.shadow[row][column] = console::kUnknownShadow;
      // Marking every cell pristine keeps DrawCells from painting over what the other program
      // left.
      state.pristine[row][column] = 1;
    }
  }
  state.pending_scroll = 0;
  state.terminal_column = 0;
  state.terminal_sgr = console::kUnknownSgr;
  state.scroll_region_set = 0;
}

void Finish() {
  if (!terminal::OutputIsTerminal() || g_broken) return;
  Render();
  console::SharedState& state = console::State();
  char sequence[64];
  bool visible = state.cursor_row <= terminal::Rows() && state.cursor_column <= terminal::Columns();
  // A cursor outside a smaller terminal is passed as 0, 0 and then recorded as unknown.
  size_t length = terminal::FormatRestoreSequence(sequence, visible ? state.cursor_column : 0,
                                                  visible ? state.cursor_row : 0);
  g_frame.Append(sequence, length);
  g_frame.Flush();
  state.scroll_region_set = 0;
  state.terminal_sgr = console::kDefaultSgr;
  state.terminal_column = visible ? state.cursor_column : 0;
  state.terminal_row = visible ? state.cursor_row : 0;
}

}  // namespace renderer
