// The capture of VELTRAX_SOUND_FILE: every tone and every silence of the chain
// as the samples of one WAV file (mono, 16-bit PCM, 22050 Hz), so that tests
// measure pitch and length.
#pragma once

#include <cstdint>

namespace sound_capture {

// Opens the file when the setting names one: the first program of a chain
// empties it, the programs it starts add to it. `started` is the chain's flag
// of that (null: this program's own).
void Open(uint8_t* started);

// Adds `milliseconds` of the tone at `frequency` (0: silence) and leaves the
// file a whole WAV file.
void Record(uint16_t frequency, uint16_t milliseconds);

// The last Record ended after `milliseconds`: the file is cut there.
void Cut(int64_t milliseconds);

}  // namespace sound_capture
