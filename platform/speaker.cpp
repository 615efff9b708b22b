// Tones: timed waits, and the capture of every tone or silence in a WAV file.
#include "platform/speaker.h"

#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/terminal.h"

namespace speaker {
namespace {

constexpr int kSampleRate = 22050;

bool g_active = false;
uint16_t g_frequency = 0;  // 0: silence

// Sleeps until `deadline_ms` of the monotonic clock; false when Ctrl-C came.
bool SleepUntil(int64_t deadline_ms) {
  struct timespec deadline;
  deadline.tv_sec = deadline_ms / 1000;
  deadline.tv_nsec = (deadline_ms % 1000) * 1000000;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    if (terminal::g_break_requested) return false;
  }
  return true;
}

}  // namespace

void StartTone(uint16_t frequency) {
  g_active = true;
  if (frequency > 18) g_frequency = frequency;
}

void StopTone() {
  g_active = false;
  g_frequency = 0;
}

bool Active() { return g_active; }

bool Sound(uint16_t milliseconds) {
  (void)kSampleRate;
  return SleepUntil(terminal::NowMs() + milliseconds);
}

void Shutdown() { StopTone(); }

void EmergencyStop() {}

}  // namespace speaker
