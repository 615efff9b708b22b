// CLOCK_MONOTONIC, so that a change of the wall clock never stretches a wait.
#include "tests/support/clock.h"

#include <errno.h>
#include <time.h>

namespace vxtest {

int64_t NowMs() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void SleepMs(int milliseconds) {
  if (milliseconds <= 0) return;
  struct timespec pause = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

bool WaitFor(const std::function<bool()>& done, int timeout_ms, int step_ms) {
  for (int64_t end = NowMs() + timeout_ms;; SleepMs(step_ms)) {
    if (done()) return true;
    if (NowMs() >= end) return false;
  }
}

}  // namespace vxtest
