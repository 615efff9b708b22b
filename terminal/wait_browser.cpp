// The one wait in the page: the screen is handed to the page, then the
// program suspends on the host until a key, the deadline or a Ctrl-C.
#include "os/os.h"
#include "os/page_host.h"
#include "terminal/display.h"
#include "terminal/tty.h"
#include "terminal/wait.h"

namespace terminal {

WaitEnd Wait(int fd, int64_t deadline_ms, bool break_ends) {
  display::Render();
  while (true) {
    if (break_ends && g_break_requested) return WaitEnd::kBreak;
    int32_t end = page_host::Wait(fd, static_cast<double>(deadline_ms));
    if (end == page_host::kBreak) {
      g_break_requested = 1;  // for the next console operation, when this wait goes on
      continue;
    }
    if (end == page_host::kReady) return WaitEnd::kReady;
    if (deadline_ms >= 0 && os::NowMs() >= deadline_ms) return WaitEnd::kDeadline;
  }
}

}  // namespace terminal
