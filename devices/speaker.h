// The speaker: square-wave tones on the sound device, and their capture.
#pragma once

#include <cstdint>

namespace speaker {

// Opens VELTRAX_SOUND_FILE when it is set: the first program of a chain empties
// it, so a run without tones leaves a WAV file without samples. `capture_started`
// is the chain's flag of that (null: this program's own).
void Setup(uint8_t* capture_started);

// Starts a tone; 18 Hz or less sounds nothing. The first tone starts the tone
// process, which loads the sound library; this process only sends it requests.
void StartTone(uint16_t frequency);
void StopTone();

// True between StartTone and StopTone.
bool Active();

// Records `milliseconds` of the tone, or of silence, in VELTRAX_SOUND_FILE and
// leaves the file a whole WAV file; the caller keeps the time.
void Capture(uint16_t milliseconds);
// The wait after the last Capture ended after `milliseconds`: the capture is cut there.
void CutCapture(int64_t milliseconds);

// Gives the sound device back at once, so that a program started now finds it free.
void ReleaseDevice();

// Silences the tone and lets the tone process end.
void Shutdown();
// From a signal handler: async-signal-safe.
void EmergencyStop();

}  // namespace speaker
