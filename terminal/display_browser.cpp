// The page's writer: at every frame the page gets the screen itself, its
// dump and its cells, and draws it in the VGA font.
#include "terminal/display.h"

#include "os/cold_storage.h"
#include "os/os.h"
#include "os/page_host.h"
#include "screen/dump_writer.h"

namespace display {
namespace {

constexpr int64_t kFrameIntervalMs = 33;

const screen::Screen* g_screen = nullptr;
int64_t g_last_frame_ms = 0;
VELTRAX_COLD_STORAGE char g_dump[screen::kDumpSize];
VELTRAX_COLD_STORAGE uint8_t g_cells[screen::kRows * screen::kColumns * 2];

}  // namespace

void Setup() {}

void Attach(const screen::Screen* screen, terminal::Shadow*) { g_screen = screen; }

bool Working() { return true; }

bool Render() {
  if (g_screen == nullptr) return true;
  int length = screen::FormatScreenDump(*g_screen, g_dump);
  uint8_t* cell = g_cells;
  for (const auto& row : g_screen->cells) {
    for (const screen::Cell& each : row) {
      *cell++ = each.character;
      *cell++ = each.attribute;
    }
  }
  page_host::Frame(g_dump, static_cast<uint32_t>(length), g_cells);
  g_last_frame_ms = os::NowMs();
  return true;
}

bool RenderIfDue() {
  if (os::NowMs() - g_last_frame_ms < kFrameIntervalMs) return true;
  return Render();
}

// The page draws every frame whole.
void RequestRepaint() {}
void ForgetTerminal() {}
void SetTerminalCursor(int, int) {}

void Finish() { Render(); }

void AfterEmergencyRestore() {}

}  // namespace display
