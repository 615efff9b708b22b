// Waiting with the signals that matter to it held back except inside the
// poll, so that one arriving just before the poll still ends it.
#include "terminal/wait.h"

#include <cerrno>

#include "os/os.h"
#include "terminal/display.h"
#include "terminal/tty.h"

namespace terminal {
namespace {

int g_watched = -1;

}  // namespace

void AlsoWatch(int fd) { g_watched = fd; }

WaitEnd Wait(int fd, int64_t deadline_ms, bool break_ends) {
  os::HoldTerminalSignals();
  display::Render();
  WaitEnd end;
  while (true) {
    if (break_ends && g_break_requested) {
      end = WaitEnd::kBreak;
      break;
    }
    if (g_resized || g_continued) display::Render();
    int64_t left = -1;
    if (deadline_ms >= 0) {
      left = deadline_ms - os::NowMs();
      if (left < 0) left = 0;
    }
    // Past the deadline input is still looked at once: what came first is taken first.
    os::PollEntry descriptors[2] = {{fd, false}, {g_watched, false}};
    int ready = left == 0 && fd < 0 && g_watched < 0 ? 0 : os::Poll(descriptors, 2, left);
    if (ready > 0 && !descriptors[0].ready) {
      end = WaitEnd::kWatched;
      break;
    }
    if (ready > 0 || (ready < 0 && errno != EINTR)) {
      end = WaitEnd::kReady;
      break;
    }
    if (ready == 0 && deadline_ms >= 0 && os::NowMs() >= deadline_ms) {
      end = WaitEnd::kDeadline;
      break;
    }
  }
  os::ReleaseTerminalSignals();
  return end;
}

}  // namespace terminal
