// Frames for the terminal: the renderer's bytes in one frame buffer, written
// with as few writes as its size allows.
#include <cstdlib>
#include <cstring>

#include "os/cold_storage.h"
#include "terminal/display_output.h"
#include "terminal/tty.h"

namespace display_output {
namespace {

constexpr size_t kFrameCapacity = 16384;

terminal::RenderOptions g_options = {false, false};
bool g_broken = false;
VELTRAX_COLD_STORAGE char g_frame_bytes[kFrameCapacity];

void WriteFrame(void*, const char* bytes, size_t length) {
  if (!g_broken && !terminal::Write(bytes, length)) g_broken = true;
}

terminal::FrameSink g_frame = {g_frame_bytes, kFrameCapacity, 0, WriteFrame, nullptr};

terminal::TerminalSize Size() { return terminal::TerminalSize{terminal::Columns(), terminal::Rows()}; }

}  // namespace

void Setup() {
  const char* colour_term = getenv("COLORTERM");
  g_options.true_colour = colour_term != nullptr &&
                          (std::strcmp(colour_term, "truecolor") == 0 || std::strcmp(colour_term, "24bit") == 0);
  g_options.code_page_437 = terminal::TerminalIsCodePage437();
}

bool Working() { return !g_broken; }

bool Show(const screen::Screen& screen, terminal::Shadow& shadow) {
  if (terminal::g_resized || terminal::g_continued) {
    // Resized, or stopped and continued: the terminal showed other programs meanwhile.
    bool continued = terminal::g_continued;
    terminal::g_resized = 0;
    terminal::g_continued = 0;
    if (continued && terminal::InRawMode()) terminal::EnterRawMode();  // the shell had the terminal meanwhile
    terminal::RefreshSize();
    shadow.repaint = 1;
    shadow.erase_outside = 1;
  }
  terminal::RenderFrame(screen, shadow, Size(), g_options, g_frame);
  g_frame.Flush();
  return !g_broken;
}

void Finish(const screen::Screen& screen, terminal::Shadow& shadow) {
  // On a terminal smaller than the window the notice goes, and the cursor is
  // where the shown rows have it.
  bool small = shadow.notice_columns != 0;
  int shown_rows = small ? terminal::Rows() - 1 : terminal::Rows();
  int row = screen.cursor_row - shadow.view_top;
  bool visible = row >= 1 && row <= shown_rows && screen.cursor_column <= terminal::Columns();
  if (small) {
    g_frame.Append("\x1b[");
    g_frame.AppendNumber(terminal::Rows());
    g_frame.Append(";1H\x1b[0m\x1b[2K");  // EL 2, ECMA-48 8.3.41
    shadow.notice_columns = 0;
  }
  int column = visible ? screen.cursor_column : 0;
  row = visible ? row : 0;
  terminal::AppendRestore(g_frame, column, row);
  g_frame.Flush();
  shadow.scroll_region_set = 0;
  shadow.sgr = terminal::kDefaultSgr;
  shadow.cursor_column = static_cast<int16_t>(column);
  shadow.cursor_row = static_cast<int16_t>(row);
}

}  // namespace display_output
