// vxtone, the tone helper: a program of its own that plays the tones of the
// program that started it (devices/speaker.cpp), on the PC speaker or on
// ALSA's default device. It is linked dynamically, unlike the programs,
// because ALSA's library can only be loaded into a program that has the
// dynamic loader.
#include <cstdlib>
#include <string_view>

#include "devices/tone_protocol.h"
#include "os/os.h"
#include "tones/alsa.h"
#include "tones/pc_speaker.h"

namespace {

using namespace tone_protocol;

// Its words are the device wanted and the number of the program it plays for,
// which started it with the two descriptors of the requests and the answer.
bool Started(int argc, char** argv) {
  if (argc != 3) return false;
  char* end = nullptr;
  long caller = std::strtol(argv[2], &end, 10);
  if (end == argv[2] || *end != '\0') return false;
  static_assert(kRequestsFd == 3 && kAnswerFd == 4, "the descriptors handed on, in their order");
  return os::SettleAsHelper(static_cast<os::Pid>(caller), 2);
}

void Answer(char answer) {
  os::WriteAll(kAnswerFd, &answer, 1);
  os::Close(kAnswerFd);
}

}  // namespace

int main(int argc, char** argv) {
  if (!Started(argc, argv)) {
    static const char kUsage[] = "vxtone: plays the tones of the program that starts it; it is no command\n";
    os::WriteAll(os::kStandardError, kUsage, sizeof kUsage - 1);
    return 2;
  }
  std::string_view wanted = argv[1];
  if (wanted == "auto" || wanted == "speaker") {
    int speaker = os::OpenSpeaker();
    if (speaker >= 0) {
      Answer(kSpeakerAnswer);
      tones::PlaySpeaker(speaker);
      return 0;
    }
    if (wanted == "speaker") {
      Answer(kNoDeviceAnswer);
      return 0;
    }
  }
  bool opened = tones::OpenAlsa();
  Answer(opened ? kAlsaAnswer : kNoDeviceAnswer);
  if (opened) tones::PlayAlsa();
  return 0;
}
