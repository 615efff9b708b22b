// The speaker: square-wave tones on the sound device, and what each tone or
// silence is for its length: recorded in VELTRAX_SOUND_FILE on Linux, played
// through Web Audio in the page.
#pragma once

#include <cstdint>

namespace speaker {

// Finds `program`, one of those installed with this one, into `out`
// (os::kPathCapacity bytes): lent by the layer that starts programs.
using FindProgram = bool (*)(const char* program, char* out);

// Ready to record: opens VELTRAX_SOUND_FILE when it is set, the first program
// of a chain emptying it. `capture_started` is the chain's flag of that (null:
// this program's own); `find_program` finds the tone helper.
void Setup(uint8_t* capture_started, FindProgram find_program);

// Starts a tone; 18 Hz or less sounds nothing. On Linux the first tone starts
// the tone helper, which opens the device; this program only sends it requests.
void StartTone(uint16_t frequency);
void StopTone();

// True between StartTone and StopTone.
bool Active();

// The tone started, or the silence, lasts `milliseconds` from now; the caller
// keeps the time. Linux records it in VELTRAX_SOUND_FILE; the page, whose
// device takes each tone with its length, plays it.
void SoundFor(uint16_t milliseconds);
// The wait after the last SoundFor ended after `milliseconds` (a Ctrl-C): what
// was recorded or is played is cut there.
void CutAfter(int64_t milliseconds);

// Gives the sound device back at once, so that a program started now finds it free.
void ReleaseDevice();

// Silences the tone and lets the tone helper end.
void Shutdown();
// From a signal handler: async-signal-safe.
void EmergencyStop();

}  // namespace speaker
