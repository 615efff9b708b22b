// The terminal writer: one frame buffer, written with as few write calls as
// its size allows.
#include "terminal/display.h"

#include <cstdlib>
#include <cstring>

#include "os/cold_storage.h"
#include "os/os.h"
#include "terminal/recorder.h"
#include "terminal/replay.h"
#include "terminal/tty.h"

namespace display {
namespace {

constexpr int64_t kFrameIntervalMs = 33;
constexpr size_t kFrameCapacity = 16384;

const screen::Screen* g_screen = nullptr;
terminal::Shadow* g_shadow = nullptr;
terminal::RenderOptions g_options = {false, false};
bool g_broken = false;
int64_t g_last_frame_ms = 0;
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

void Attach(const screen::Screen* screen, terminal::Shadow* shadow) {
  g_screen = screen;
  g_shadow = shadow;
}

bool Working() { return !g_broken; }

bool Render() {
  if (g_screen == nullptr) return true;
  // A watched run being brought back shows only the page it comes back to.
  if (replay::Holding()) return !g_broken;
  // The recording is drawn as a terminal of 80 x 25 shows it, headless or not.
  if (recorder::Active()) {
    recorder::Frame(*g_screen);
    g_last_frame_ms = os::NowMs();
  }
  if (!terminal::OutputIsTerminal()) return true;
  if (g_broken) return false;
  if (terminal::g_resized || terminal::g_continued) {
    // Resized, or stopped and continued: the terminal showed other programs meanwhile.
    bool continued = terminal::g_continued;
    terminal::g_resized = 0;
    terminal::g_continued = 0;
    if (continued && terminal::InRawMode()) terminal::EnterRawMode();  // the shell had the terminal meanwhile
    terminal::RefreshSize();
    g_shadow->repaint = 1;
    g_shadow->erase_outside = 1;
  }
  terminal::RenderFrame(*g_screen, *g_shadow, Size(), g_options, g_frame);
  g_frame.Flush();
  g_last_frame_ms = os::NowMs();
  return !g_broken;
}

bool RenderIfDue() {
  if (!terminal::OutputIsTerminal() && !recorder::Active()) return true;
  if (os::NowMs() - g_last_frame_ms < kFrameIntervalMs) return !g_broken;
  return Render();
}

void RequestRepaint() {
  if (g_shadow == nullptr) return;
  g_shadow->repaint = 1;
  g_shadow->scroll_region_set = 0;
}

void ForgetTerminal() {
  if (g_shadow != nullptr && g_screen != nullptr) terminal::ForgetShadow(*g_shadow, *g_screen);
}

void SetTerminalCursor(int column, int row) {
  if (g_shadow == nullptr) return;
  g_shadow->cursor_column = static_cast<int16_t>(column);
  g_shadow->cursor_row = static_cast<int16_t>(row);
}

void Finish() {
  if (!terminal::OutputIsTerminal() || g_broken || g_screen == nullptr) return;
  Render();
  // On a terminal smaller than the window the notice goes, and the cursor is
  // where the shown rows have it.
  bool small = g_shadow->notice_columns != 0;
  int shown_rows = small ? terminal::Rows() - 1 : terminal::Rows();
  int row = g_screen->cursor_row - g_shadow->view_top;
  bool visible = row >= 1 && row <= shown_rows && g_screen->cursor_column <= terminal::Columns();
  if (small) {
    g_frame.Append("\x1b[");
    g_frame.AppendNumber(terminal::Rows());
    g_frame.Append(";1H\x1b[0m\x1b[2K");  // EL 2, ECMA-48 8.3.41
    g_shadow->notice_columns = 0;
  }
  int column = visible ? g_screen->cursor_column : 0;
  row = visible ? row : 0;
  terminal::AppendRestore(g_frame, column, row);
  g_frame.Flush();
  g_shadow->scroll_region_set = 0;
  g_shadow->sgr = terminal::kDefaultSgr;
  g_shadow->cursor_column = static_cast<int16_t>(column);
  g_shadow->cursor_row = static_cast<int16_t>(row);
}

void AfterEmergencyRestore() {
  if (g_shadow == nullptr) return;
  g_shadow->scroll_region_set = 0;
  g_shadow->sgr = terminal::kDefaultSgr;
  g_shadow->cursor_column = 0;
}

}  // namespace display
