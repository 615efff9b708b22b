// Rendering as a function: a screen, what the terminal shows and the
// terminal's size in, the bytes of one frame out (ECMA-48 / xterm sequences).
// The terminal writer and a recorder call it alike, each with its own shadow.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screen/screen.h"

namespace terminal {

// A shadow cell whose terminal content is not known.
inline constexpr uint32_t kUnknownCell = 0xFFFFFFFFu;
// A terminal whose colours are the ones it had before any program ran.
inline constexpr int32_t kDefaultSgr = 0x10000;
inline constexpr int32_t kUnknownSgr = -1;

// What the terminal shows, as far as the renderer knows it; only the renderer writes it.
struct Shadow {
  uint32_t cells[screen::kRows][screen::kColumns];  // how each cell looks, or kUnknownCell
  int16_t cursor_column;                            // the terminal's cursor, 1-based; 0 when not known
  int16_t cursor_row;
  int32_t sgr;                 // attribute the terminal draws in (0x100 more for a blink bit shown as a bright background), kDefaultSgr or kUnknownSgr
  uint8_t scroll_region_set;   // DECSTBM 1;25 was sent
  uint8_t repaint;             // draw every cell again, the terminal's own text included
  uint8_t erase_outside;       // blank what the terminal shows beyond the window (its own reflow, others' text)
  uint32_t scrolls_seen;       // the screen's scroll count when last shown
  uint32_t bells_seen;
  // A terminal smaller than the window shows its rows from view_top + 1 on
  // (0 while the cursor's row is among the first ones, else so that the
  // cursor's row is the last shown) and a notice on its last row.
  int16_t view_top;
  int16_t notice_columns;      // the width the notice was drawn for, 0 for none
  int16_t notice_rows;
};

// What a terminal smaller than the window says on its last row.
inline constexpr const char kSmallTerminalNotice[] = " The window is 80 x 25: enlarge this terminal to see all of it ";

// Nothing known: the terminal's own text shows wherever the screen is pristine.
void InitialiseShadow(Shadow& shadow);
// Another program drew on the terminal: nothing it shows is known any more.
void ForgetShadow(Shadow& shadow, const screen::Screen& screen);

struct TerminalSize {
  int columns;
  int rows;
};

struct RenderOptions {
  bool true_colour;      // 24-bit VGA colours, else the 16 ANSI colours
  bool draw_pristine;    // draw cells nothing has written too (a recording starts blank)
  bool code_page_437 = false;  // the terminal takes code-page-437 bytes, not UTF-8
};

// The bytes of frames, gathered in a fixed buffer; when it fills, `flush`
// takes what it holds (null: the bytes beyond the capacity are dropped).
struct FrameSink {
  char* bytes;
  size_t capacity;
  size_t length;
  void (*flush)(void* context, const char* bytes, size_t length);
  void* context;

  void Append(const char* text, size_t count);
  void Append(const char* text);
  void AppendNumber(int value);
  // Hands over what is held.
  void Flush();
};

// Appends the bytes that bring a terminal of `size` showing `shadow` to
// `screen` (its cells, bells, scrolls and cursor) and makes `shadow` say so.
void RenderFrame(const screen::Screen& screen, Shadow& shadow, TerminalSize size,
                 const RenderOptions& options, FrameSink& out);

// Appends what leaves the terminal as a shell expects it: scroll region
// reset, default colours, a visible cursor at `column`, `row` (0: where it is).
void AppendRestore(FrameSink& out, int column, int row);
// The same into `out` (64 bytes), for a signal handler; returns the length.
size_t FormatRestoreSequence(char* out, int column, int row);

}  // namespace terminal
