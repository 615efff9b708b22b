// Frames for the page: at every frame the page gets the screen itself, its
// dump and its cells, and draws it in the VGA font.
#include "os/cold_storage.h"
#include "os/page_host.h"
#include "screen/dump_writer.h"
#include "terminal/display_output.h"

namespace display_output {
namespace {

VELTRAX_COLD_STORAGE char g_dump[screen::kDumpSize];
VELTRAX_COLD_STORAGE uint8_t g_cells[screen::kRows * screen::kColumns * 2];

}  // namespace

void Setup() {}

// The page is always there to draw on.
bool Working() { return true; }

bool Show(const screen::Screen& screen, terminal::Shadow&) {
  int length = screen::FormatScreenDump(screen, g_dump);
  uint8_t* cell = g_cells;
  for (const auto& row : screen.cells) {
    for (const screen::Cell& each : row) {
      *cell++ = each.character;
      *cell++ = each.attribute;
    }
  }
  page_host::Frame(g_dump, static_cast<uint32_t>(length), g_cells);
  return true;
}

// The page draws every frame whole: nothing is left to put right.
void Finish(const screen::Screen&, terminal::Shadow&) {}

}  // namespace display_output
