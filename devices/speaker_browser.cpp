// Tones in the page: each one the page plays as a square wave through Web
// Audio for its length and lists for its hook. The program keeps the time, as
// on Linux.
#include "devices/speaker.h"

#include "os/page_host.h"

namespace speaker {
namespace {

constexpr uint16_t kLowestSounding = 19;  // 18 Hz or less sounds nothing

bool g_active = false;
uint16_t g_frequency = 0;

}  // namespace

// The page records nothing: its tones are heard, and listed for its hook.
void Setup(uint8_t*, FindProgram) {}

void StartTone(uint16_t frequency) {
  g_active = true;
  g_frequency = frequency;
}

void StopTone() { g_active = false; }

bool Active() { return g_active; }

void SoundFor(uint16_t milliseconds) {
  if (g_frequency >= kLowestSounding && milliseconds > 0) page_host::Tone(g_frequency, milliseconds);
}

void CutAfter(int64_t milliseconds) {
  if (g_frequency >= kLowestSounding) page_host::CutTone(static_cast<uint32_t>(milliseconds < 0 ? 0 : milliseconds));
}

// The page's one audio output is every level's.
void ReleaseDevice() {}

void Shutdown() { g_active = false; }
void EmergencyStop() {}

}  // namespace speaker
