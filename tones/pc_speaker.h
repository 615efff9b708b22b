// The PC speaker, sounded as the requests ask.
#pragma once

namespace tones {

// Plays the requests on the speaker `speaker_fd` (os::OpenSpeaker) until the
// program it plays for has ended, and leaves it silent.
void PlaySpeaker(int speaker_fd);

}  // namespace tones
