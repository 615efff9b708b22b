// The terminal writer: when a frame is due, the recording's frames, and what
// is known of the terminal; the frame itself goes to display_output.h.
#include "terminal/display.h"

#include "os/os.h"
#include "terminal/display_output.h"
#include "terminal/recorder.h"
#include "terminal/replay.h"
#include "terminal/tty.h"

namespace display {
namespace {

constexpr int64_t kFrameIntervalMs = 33;

const screen::Screen* g_screen = nullptr;
terminal::Shadow* g_shadow = nullptr;
int64_t g_last_frame_ms = 0;

}  // namespace

void Setup() { display_output::Setup(); }

void Attach(const screen::Screen* screen, terminal::Shadow* shadow) {
  g_screen = screen;
  g_shadow = shadow;
}

bool Working() { return display_output::Working(); }

bool Render() {
  if (g_screen == nullptr) return true;
  // A watched run being brought back shows only the page it comes back to.
  if (replay::Holding()) return display_output::Working();
  // The recording is drawn as a terminal of 80 x 25 shows it, headless or not.
  if (recorder::Active()) {
    recorder::Frame(*g_screen);
    g_last_frame_ms = os::NowMs();
  }
  if (!terminal::OutputIsTerminal()) return true;
  if (!display_output::Working()) return false;
  bool shown = display_output::Show(*g_screen, *g_shadow);
  g_last_frame_ms = os::NowMs();
  return shown;
}

bool RenderIfDue() {
  if (!terminal::OutputIsTerminal() && !recorder::Active()) return true;
  if (os::NowMs() - g_last_frame_ms < kFrameIntervalMs) return display_output::Working();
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
  if (!terminal::OutputIsTerminal() || !display_output::Working() || g_screen == nullptr) return;
  Render();
  display_output::Finish(*g_screen, *g_shadow);
}

void AfterEmergencyRestore() {
  if (g_shadow == nullptr) return;
  g_shadow->scroll_region_set = 0;
  g_shadow->sgr = terminal::kDefaultSgr;
  g_shadow->cursor_column = 0;
}

}  // namespace display
