// ALSA's default device, its library loaded only when the helper is asked for it.
#pragma once

namespace tones {

// ALSA's library loaded and its default device opened; false when either fails.
bool OpenAlsa();
// Plays the requests on the device OpenAlsa opened until the program it plays
// for has ended, giving the device back after a second of silence and opening
// it again for the next tone.
void PlayAlsa();

}  // namespace tones
