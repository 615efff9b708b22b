// A test program that a script starts with ~RUN and that spoils the state
// the chain shares, as a hostile or broken program could: the way named by
// its argument. What it managed goes to spoil.log.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "process/chain.h"

int main(int argc, char** argv) {
  const char* setting = getenv("VELTRAX_CONSOLE_FD");
  FILE* log = fopen("spoil.log", "a");
  if (setting == nullptr || argc < 2 || log == nullptr) return 1;
  int fd = atoi(setting);
  void* memory = mmap(nullptr, sizeof(chain::SharedState), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) return 1;
  auto* state = static_cast<chain::SharedState*>(memory);
  std::string_view how = argv[1];
  if (how == "all-ff" || how == "all-ff-magic-kept") {
    // Every byte 0xFF, as a broken program that fills what it maps might leave it.
    uint32_t magic = state->magic;
    uint32_t layout_size = state->layout_size;
    memset(memory, 0xFF, sizeof(chain::SharedState));
    if (how == "all-ff-magic-kept") {
      state->magic = magic;
      state->layout_size = layout_size;
    }
  }
  bool everything = how == "everything";
  if (how == "cursor" || everything) {
    state->screen.cursor_column = 200;
    state->screen.cursor_row = 99;
    state->shadow.cursor_column = -5;
    state->shadow.cursor_row = 30000;
  }
  if (how == "bells" || everything) state->screen.bells += 65535;
  if (how == "recording" || everything) {
    state->recording.started = 77;
    state->recording.shadow.cursor_column = -9;
    state->recording.shadow.cursor_row = 31000;
    state->recording.shadow.view_top = -300;
    state->recording.shadow.sgr = 99999;
    state->recording.shadow.scroll_region_set = 5;
  }
  if (how == "truncate") {
    fprintf(log, "shrink %s\n", ftruncate(fd, 0) == 0 ? "done" : "refused");
    fprintf(log, "grow %s\n", ftruncate(fd, 1 << 20) == 0 ? "done" : "refused");
  }
  if (everything) {
    state->magic = 0;
    state->layout_size = 7;
    state->screen.scrolls += 1000;
    state->shadow.sgr = 12345;
    state->shadow.scroll_region_set = 9;
    state->chain.level = 60000;
    state->chain.unread.key_count = 255;
    state->chain.unread.byte_count = 255;
    state->chain.line_skip_armed = 7;
    for (int row = 0; row < screen::kRows; ++row) {
      for (int column = 0; column < screen::kColumns; ++column) state->screen.pristine[row][column] = 0xFF;
    }
  }
  fprintf(log, "%s spoilt\n", argv[1]);
  fclose(log);
  return 0;
}
