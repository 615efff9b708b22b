// The tests' one clock: monotonic milliseconds, sleeping, and waiting for a
// condition within a time limit.
#pragma once

#include <cstdint>
#include <functional>

namespace vxtest {

int64_t NowMs();
void SleepMs(int milliseconds);
// Tries `done` every `step_ms` until it holds or `timeout_ms` have passed;
// true when it held.
bool WaitFor(const std::function<bool()>& done, int timeout_ms, int step_ms = 10);

}  // namespace vxtest
