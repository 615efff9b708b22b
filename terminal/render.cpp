// Difference rendering of a screen against a shadow, with ECMA-48 / xterm sequences.
#include "terminal/render.h"

#include <cstring>

#include "screen/colours.h"
#include "text/bounded_string.h"
#include "text/glyphs.h"

namespace terminal {
namespace {

using screen::kColumns;
using screen::kRows;

constexpr int kEraseRunMinimum = 8;  // shorter blank runs are cheaper as blanks
constexpr uint32_t kMaxBellsAFrame = 3;

bool IsBlank(uint8_t character) { return character == 0 || character == ' '; }

// The byte a code-page-437 terminal is sent for a cell: the character itself,
// except the control bytes, which it would carry out rather than show.
uint8_t CodePage437Byte(uint8_t character) {
  if (character == 0) return ' ';
  if (character < 0x20 || character == 0x7F) return '.';
  return character;
}

// What a cell looks like: a blank shows only its background, which with
// bright backgrounds holds the blink bit too.
uint32_t VisualKey(screen::Cell cell, bool bright) {
  uint32_t lit = bright && (cell.attribute & screen::kBlinkBit) ? 1u << 16 : 0u;
  if (IsBlank(cell.character)) return 0x20u | (static_cast<uint32_t>(cell.attribute & 0x70) << 8) | lit;
  return cell.character | (static_cast<uint32_t>(cell.attribute) << 8) | lit;
}

struct Frame {
  const screen::Screen& screen;
  Shadow& shadow;
  TerminalSize size;
  const RenderOptions& options;
  FrameSink& out;
  bool draw_pristine;
  int view_rows;  // rows of the window the terminal shows
  bool bright;    // the blink bit shows a bright background
};

bool IsSmall(TerminalSize size) { return size.columns < kColumns || size.rows < kRows; }

void MoveTo(Frame& frame, int column, int row) {
  if (frame.shadow.cursor_column == column && frame.shadow.cursor_row == row) return;
  frame.out.Append("\x1b[");  // CUP, ECMA-48 8.3.21
  frame.out.AppendNumber(row);
  frame.out.Append(";");
  frame.out.AppendNumber(column);
  frame.out.Append("H");
  frame.shadow.cursor_column = static_cast<int16_t>(column);
  frame.shadow.cursor_row = static_cast<int16_t>(row);
}

// A bright background goes as its dark one and then SGR 100-107 (aixterm), so
// that a terminal that knows only 40-47 keeps the dark one of the same hue.
void AppendColour(Frame& frame, bool foreground, uint8_t colour) {
  if (frame.options.true_colour) {
    const screen::Rgb& rgb = screen::kVgaPalette[colour];
    frame.out.Append(foreground ? ";38;2;" : ";48;2;");
    frame.out.AppendNumber(rgb.red);
    frame.out.Append(";");
    frame.out.AppendNumber(rgb.green);
    frame.out.Append(";");
    frame.out.AppendNumber(rgb.blue);
  } else if (foreground) {
    frame.out.Append(";");
    frame.out.AppendNumber((colour & 8 ? 90 : 30) + screen::kAnsiOrder[colour & 7]);
  } else {
    frame.out.Append(";");
    frame.out.AppendNumber(40 + screen::kAnsiOrder[colour & 7]);
    if (colour & 8) {
      frame.out.Append(";");
      frame.out.AppendNumber(100 + screen::kAnsiOrder[colour & 7]);
    }
  }
}

// SGR, ECMA-48 8.3.117; blink is SGR 5, unless the blink bit means a bright
// background. A blank needs only its background.
void UseAttribute(Frame& frame, uint8_t attribute, bool blank) {
  bool lit = frame.bright && (attribute & screen::kBlinkBit);
  int32_t wanted = attribute | (lit ? 0x100 : 0);
  int32_t current = frame.shadow.sgr;
  if (current == wanted) return;
  if (blank && current >= 0 && current <= 0x1FF && ((current ^ wanted) & 0x170) == 0) return;
  frame.out.Append("\x1b[0");
  if ((attribute & screen::kBlinkBit) && !lit) frame.out.Append(";5");
  AppendColour(frame, true, attribute & 15);
  AppendColour(frame, false, static_cast<uint8_t>(((attribute >> 4) & 7) | (lit ? 8 : 0)));
  frame.out.Append("m");
  frame.shadow.sgr = wanted;
}

void ForgetCells(Shadow& shadow) {
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) shadow.cells[row][column] = kUnknownCell;
  }
}

// The window scrolled `count` lines since the last frame: one terminal scroll
// inside the scroll region 1-25, not a repaint.
void SendScrolls(Frame& frame, uint32_t count) {
  Shadow& shadow = frame.shadow;
  if (count >= static_cast<uint32_t>(kRows) || IsSmall(frame.size)) {
    // Nothing of the old rows stays in place: every cell is drawn again.
    ForgetCells(shadow);
    frame.draw_pristine = true;
    return;
  }
  if (!shadow.scroll_region_set) {
    frame.out.Append("\x1b[1;25r");  // DECSTBM; it homes the cursor
    shadow.scroll_region_set = 1;
    shadow.cursor_column = 0;
  }
  if (shadow.sgr != kDefaultSgr) {
    frame.out.Append("\x1b[0m");
    shadow.sgr = kDefaultSgr;
  }
  MoveTo(frame, 1, kRows);
  for (uint32_t i = 0; i < count; ++i) frame.out.Append("\n");  // LF at the bottom margin scrolls, 8.3.74
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      shadow.cells[row][column] = row + static_cast<int>(count) < kRows ? shadow.cells[row + count][column] : kUnknownCell;
    }
  }
}

void DrawCells(Frame& frame) {
  const screen::Screen& screen = frame.screen;
  Shadow& shadow = frame.shadow;
  int top = shadow.view_top;
  int columns = frame.size.columns < kColumns ? frame.size.columns : kColumns;
  auto skipped = [&](int row, int column) { return screen.pristine[row][column] && !frame.draw_pristine; };
  for (int row = top; row < top + frame.view_rows; ++row) {
    int column = 0;
    while (column < columns) {
      screen::Cell cell = screen.cells[row][column];
      uint32_t key = VisualKey(cell, frame.bright);
      if (skipped(row, column) || shadow.cells[row][column] == key) {
        ++column;
        continue;
      }
      if (IsBlank(cell.character)) {
        int run = 1;
        while (column + run < columns && !skipped(row, column + run) &&
               VisualKey(screen.cells[row][column + run], frame.bright) == key) {
          ++run;
        }
        // Erasing fills with the current background only where the terminal
        // does back-colour erase, and tmux does not report such cells: keep
        // erasing for black, where every terminal agrees.
        bool black = (cell.attribute & 0x70) == 0 && !(frame.bright && (cell.attribute & screen::kBlinkBit));
        if (run >= kEraseRunMinimum && black) {
          MoveTo(frame, column + 1, row + 1 - top);
          UseAttribute(frame, cell.attribute, true);
          frame.out.Append("\x1b[");  // ECH, ECMA-48 8.3.38: erases in the current background
          frame.out.AppendNumber(run);
          frame.out.Append("X");
          for (int i = 0; i < run; ++i) shadow.cells[row][column + i] = key;
          column += run;
          continue;
        }
      }
      MoveTo(frame, column + 1, row + 1 - top);
      UseAttribute(frame, cell.attribute, IsBlank(cell.character));
      if (frame.options.code_page_437) {
        // A terminal of code page 437 shows the byte itself; below 32 and 127
        // it would act on it, so those show as what is nearest.
        char byte = static_cast<char>(CodePage437Byte(cell.character));
        frame.out.Append(&byte, 1);
      } else {
        const glyphs::Utf8Glyph& glyph = glyphs::Utf8(cell.character);
        frame.out.Append(glyph.bytes, glyph.length);
      }
      shadow.cells[row][column] = key;
      ++column;
      // Past the terminal's last column the cursor waits to wrap: its place is unknown.
      shadow.cursor_column = column + 1 > frame.size.columns ? 0 : static_cast<int16_t>(column + 1);
    }
  }
}

// Right of column 80 and below row 25 the terminal keeps what it reflowed or
// others wrote; erased in its default colours (EL and ED, ECMA-48 8.3.41, 8.3.39).
void EraseOutside(Frame& frame) {
  if (frame.size.columns <= kColumns && frame.size.rows <= kRows) return;
  frame.out.Append("\x1b[0m");
  frame.shadow.sgr = kDefaultSgr;
  if (frame.size.columns > kColumns) {
    int rows = frame.size.rows < kRows ? frame.size.rows : kRows;
    for (int row = 1; row <= rows; ++row) {
      MoveTo(frame, kColumns + 1, row);
      frame.out.Append("\x1b[K");
    }
  }
  if (frame.size.rows > kRows) {
    MoveTo(frame, 1, kRows + 1);
    frame.out.Append("\x1b[J");
  }
}

uint32_t Smaller(uint32_t a, uint32_t b) { return a < b ? a : b; }

// The rows the terminal shows: from the first, or up to the cursor's row when
// that lies below them, so that the row with the cursor is always seen.
void FollowCursor(Frame& frame) {
  Shadow& shadow = frame.shadow;
  int row = frame.screen.cursor_row;  // 1-based
  int top = row <= frame.view_rows ? 0 : row - frame.view_rows;
  if (top == shadow.view_top) return;
  shadow.view_top = static_cast<int16_t>(top);
  ForgetCells(shadow);  // every shown row now holds another of the window's
  frame.draw_pristine = true;
}

// Reverse video on the terminal's last row, cut to its width.
void DrawNotice(Frame& frame) {
  Shadow& shadow = frame.shadow;
  if (shadow.notice_columns == frame.size.columns && shadow.notice_rows == frame.size.rows) return;
  MoveTo(frame, 1, frame.size.rows);
  frame.out.Append("\x1b[0;7m");  // SGR 7, ECMA-48 8.3.117
  size_t length = sizeof kSmallTerminalNotice - 1;
  if (length > static_cast<size_t>(frame.size.columns)) length = static_cast<size_t>(frame.size.columns);
  frame.out.Append(kSmallTerminalNotice, length);
  frame.out.Append("\x1b[K");  // the rest of the row in the same pen
  frame.shadow.sgr = kUnknownSgr;
  shadow.cursor_column = 0;
  shadow.notice_columns = static_cast<int16_t>(frame.size.columns);
  shadow.notice_rows = static_cast<int16_t>(frame.size.rows);
}

}  // namespace

void FrameSink::Append(const char* text, size_t count) {
  if (length + count > capacity) Flush();
  if (count > capacity - length) return;
  std::memcpy(bytes + length, text, count);
  length += count;
}

void FrameSink::Append(const char* text) { Append(text, std::strlen(text)); }

void FrameSink::AppendNumber(int value) {
  char digits[12];
  Append(digits, FormatDecimal(value, digits));
}

void FrameSink::Flush() {
  if (length > 0 && flush != nullptr) flush(context, bytes, length);
  if (flush != nullptr) length = 0;
}

void InitialiseShadow(Shadow& shadow) {
  std::memset(&shadow, 0, sizeof shadow);
  ForgetCells(shadow);
  shadow.sgr = kUnknownSgr;
}

void ForgetShadow(Shadow& shadow, const screen::Screen& screen) {
  ForgetCells(shadow);
  shadow.notice_columns = 0;
  shadow.scrolls_seen = screen.scrolls;
  shadow.cursor_column = 0;
  shadow.sgr = kUnknownSgr;
  shadow.scroll_region_set = 0;
}

void RenderFrame(const screen::Screen& screen, Shadow& shadow, TerminalSize size, const RenderOptions& options,
                 FrameSink& out) {
  bool small = IsSmall(size) && size.rows >= 2 && size.columns >= 1;
  int view_rows = small ? size.rows - 1 : (size.rows < kRows ? size.rows : kRows);
  Frame frame{screen, shadow, size, options, out, options.draw_pristine, view_rows, screen.bright_backgrounds != 0};
  if (shadow.repaint) {
    shadow.repaint = 0;
    shadow.scrolls_seen = screen.scrolls;
    shadow.cursor_column = 0;
    shadow.sgr = kUnknownSgr;
    shadow.notice_columns = 0;
    ForgetCells(shadow);
    frame.draw_pristine = true;
  }
  if (!small) shadow.view_top = 0;
  // Scrolls before the last clear need not be shown: every row is drawn anew.
  uint32_t scrolls = Smaller(screen.scrolls - shadow.scrolls_seen, screen.scrolls - screen.scrolls_at_clear);
  shadow.scrolls_seen = screen.scrolls;
  if (scrolls > 0) SendScrolls(frame, scrolls);
  uint32_t bells = Smaller(screen.bells - shadow.bells_seen, kMaxBellsAFrame);
  shadow.bells_seen = screen.bells;
  for (uint32_t i = 0; i < bells; ++i) out.Append("\a");  // BEL
  if (shadow.erase_outside) {
    shadow.erase_outside = 0;
    EraseOutside(frame);
  }
  if (small) {
    FollowCursor(frame);
    DrawNotice(frame);
  } else {
    shadow.notice_columns = 0;
  }
  DrawCells(frame);
  int cursor_row = screen.cursor_row - shadow.view_top;
  if (cursor_row >= 1 && cursor_row <= view_rows && screen.cursor_column <= size.columns) {
    MoveTo(frame, screen.cursor_column, cursor_row);
  }
}

size_t FormatRestoreSequence(char* out, int column, int row) {
  size_t length = 0;
  auto append = [&](const char* text) {
    size_t count = std::strlen(text);
    std::memcpy(out + length, text, count);
    length += count;
  };
  // DECSTBM reset homes the cursor, so it comes before the cursor position.
  append("\x1b[r\x1b[0m\x1b[?25h");
  if (column > 0 && row > 0) {
    append("\x1b[");
    length += FormatDecimal(row, out + length);
    append(";");
    length += FormatDecimal(column, out + length);
    append("H");
  }
  return length;
}

void AppendRestore(FrameSink& out, int column, int row) {
  char sequence[64];
  out.Append(sequence, FormatRestoreSequence(sequence, column, row));
}

}  // namespace terminal
