// The PC speaker: each request its tone, or silence, at once.
#include "tones/pc_speaker.h"

#include "devices/tone_protocol.h"
#include "os/os.h"
#include "tones/requests.h"

namespace tones {

void PlaySpeaker(int speaker_fd) {
  using namespace tone_protocol;
  uint8_t pending[64];
  size_t pending_length = 0;
  auto play = [&](uint16_t request) {
    os::SoundSpeaker(speaker_fd, request == kStopRequest || request == kReleaseRequest ? 0 : request);
  };
  while (TakeRequests(pending, sizeof pending, &pending_length, play)) {
  }
  os::SoundSpeaker(speaker_fd, 0);
}

}  // namespace tones
