// The speaker: square-wave tones on the sound device, and their capture.
#pragma once

#include <cstdint>

namespace speaker {

// Starts a tone; 18 Hz or less sounds nothing, though the time until StopTone
// is still captured, as silence, in VELTRAX_SOUND_FILE.
void StartTone(uint16_t frequency);
void StopTone();

// True between StartTone and StopTone.
bool Active();

// Waits that long with the tone sounding. False when Ctrl-C cut the wait short.
bool Sound(uint16_t milliseconds);

void Shutdown();
// From a signal handler: async-signal-safe.
void EmergencyStop();

}  // namespace speaker
