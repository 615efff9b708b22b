// Tones on Linux: the device chosen at the first tone, the terminal bell, and
// the requests to the tone helper (vxtone), which plays them; the capture told
// every length.
#include "devices/speaker.h"

#include <errno.h>

#include <cstdlib>
#include <string_view>

#include "devices/sound_capture.h"
#include "devices/tone_protocol.h"
#include "os/os.h"
#include "terminal/tty.h"
#include "text/bounded_string.h"

namespace speaker {
namespace {

using namespace tone_protocol;

constexpr int kAnswerWaitMs = 500;  // a device that takes longer to open counts as none

bool g_active = false;
uint16_t g_frequency = 0;               // the tone sounding, 0 for none
os::SignalFlag g_requests = -1;  // write end of the tone helper's request pipe
os::Pid g_tone_helper = -1;
FindProgram g_find_program = nullptr;

// Starts the tone helper on the device `wanted` names ("auto", "speaker" or
// "alsa"); its answer, kNoDeviceAnswer when it has none or did not start.
char StartToneHelper(const char* wanted) {
  char path[os::kPathCapacity];
  if (g_find_program == nullptr || !g_find_program(kHelperName, path)) return kNoDeviceAnswer;
  int requests[2];
  int answer[2];
  if (!os::MakePipe(requests)) return kNoDeviceAnswer;
  if (!os::MakePipe(answer)) {
    os::Close(requests[0]);
    os::Close(requests[1]);
    return kNoDeviceAnswer;
  }
  char parent[16];
  parent[FormatDecimal(os::ProcessId(), parent)] = '\0';
  // The helper's words are not written to, only typed so.
  char* arguments[] = {const_cast<char*>(kHelperName), const_cast<char*>(wanted), parent, nullptr};
  int kept[] = {requests[0], answer[1]};
  static_assert(kRequestsFd == 3 && kAnswerFd == 4, "the helper's descriptors in the order they are handed on");
  os::Pid child = os::StartHelper(path, arguments, kept, 2);
  os::Close(requests[0]);
  os::Close(answer[1]);
  char told = kNoDeviceAnswer;
  if (child > 0) {
    os::PollEntry ready = {answer[0], false};
    if (os::Poll(&ready, 1, kAnswerWaitMs) <= 0 || os::Read(answer[0], &told, 1) != 1) told = kNoDeviceAnswer;
  }
  os::Close(answer[0]);
  if (told != kSpeakerAnswer && told != kAlsaAnswer) {
    os::Close(requests[1]);
    if (child > 0) {
      os::AskToEnd(child);
      os::WaitForChild(child);
    }
    return kNoDeviceAnswer;
  }
  os::WriteWithoutWaiting(requests[1]);  // a stuck tone helper never holds up the script
  g_tone_helper = child;
  g_requests = requests[1];
  return told;
}

enum class Device : uint8_t { kUndecided, kSpeaker, kAlsa, kBell, kNone };
Device g_device = Device::kUndecided;

// VELTRAX_SOUND_DEVICE: "auto" (the default: the PC speaker, then ALSA's
// default device, then the terminal bell), "speaker", "alsa", "bell" or
// "none". A session over SSH never sounds on the host: the bell or nothing.
Device ChooseDevice() {
  const char* setting = getenv("VELTRAX_SOUND_DEVICE");
  std::string_view wanted = setting != nullptr && *setting != '\0' ? setting : "auto";
  const char* connection = getenv("SSH_CONNECTION");
  bool remote = connection != nullptr && *connection != '\0';
  if (wanted == "none") return Device::kNone;
  if (wanted == "bell" || remote) return Device::kBell;
  // Any other word asks for ALSA's device, with the bell when there is none.
  const char* asked = wanted == "auto" ? "auto" : wanted == "speaker" ? "speaker" : "alsa";
  switch (StartToneHelper(asked)) {
    case kSpeakerAnswer: return Device::kSpeaker;
    case kAlsaAnswer: return Device::kAlsa;
    default: return wanted == "speaker" || wanted == "alsa" ? Device::kNone : Device::kBell;
  }
}

// One bell a tone, on the terminal itself: the frame buffer is empty between frames.
void RingBell() {
  if (terminal::OutputIsTerminal()) terminal::Write("\a", 1);
}

// A request is two bytes, so a pipe takes it whole or, full, not at all.
void Request(uint16_t frequency) {
  int fd = g_requests;
  if (fd < 0) return;
  if (!os::WriteAll(fd, &frequency, sizeof frequency) && errno != EAGAIN) {
    // The tone helper has ended: from now on the tones are silent.
    g_requests = -1;
    os::Close(fd);
    os::ChildEnd end;
    os::ChildHasEnded(g_tone_helper, &end);
  }
}

}  // namespace

void Setup(uint8_t* capture_started, FindProgram find_program) {
  g_find_program = find_program;
  sound_capture::Open(capture_started);
}

void StartTone(uint16_t frequency) {
  g_active = true;
  if (frequency <= 18) return;
  if (g_device == Device::kUndecided) g_device = ChooseDevice();
  if (g_device == Device::kBell) RingBell();
  g_frequency = frequency;  // the capture holds the tone, whatever sounds it
  if (g_device == Device::kSpeaker || g_device == Device::kAlsa) Request(frequency);
}

void StopTone() {
  g_active = false;
  if (g_frequency != 0) Request(kStopRequest);
  g_frequency = 0;
}

void ReleaseDevice() {
  if (g_tone_helper >= 0) Request(kReleaseRequest);
}

bool Active() { return g_active; }

void SoundFor(uint16_t milliseconds) { sound_capture::Record(g_frequency, milliseconds); }

void CutAfter(int64_t milliseconds) { sound_capture::Cut(milliseconds); }

void Shutdown() {
  StopTone();
  int fd = g_requests;
  g_requests = -1;
  if (fd >= 0) os::Close(fd);
}

void EmergencyStop() {
  int fd = g_requests;
  if (fd < 0) return;
  uint16_t stop = kStopRequest;
  os::WriteAll(fd, &stop, sizeof stop);
  os::Close(fd);
  g_requests = -1;
}

}  // namespace speaker
