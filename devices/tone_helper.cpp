// vxtone, the tone helper: a program of its own that plays the tones of the
// program that started it, on the PC speaker's event device or on ALSA's
// default device. It is linked dynamically, unlike the programs, because ALSA's
// library can only be loaded into a program that has the dynamic loader.
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "devices/square_wave.h"
#include "devices/tone_protocol.h"

namespace {

using namespace tone_protocol;

constexpr size_t kChunkSamples = 1024;

int64_t NowMs() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void Answer(char answer) {
  ssize_t ignored = write(kAnswerFd, &answer, 1);
  (void)ignored;
  close(kAnswerFd);
}

// Reads what came on the request pipe into `pending` and calls `handle` with
// each whole request; false once the pipe is closed, that is when the
// program it plays for has ended.
template <typename Handle>
bool TakeRequests(uint8_t* pending, size_t capacity, size_t* length, Handle handle) {
  ssize_t count = read(kRequestsFd, pending + *length, capacity - *length);
  if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) return false;
  if (count > 0) *length += static_cast<size_t>(count);
  size_t used = 0;
  for (; used + 2 <= *length; used += 2) {
    uint16_t request;
    std::memcpy(&request, pending + used, 2);
    handle(request);
  }
  std::memmove(pending, pending + used, *length - used);
  *length -= used;
  return true;
}

// ---- The PC speaker, through the kernel's input event device ----

// /dev/input/by-path/...-event-spkr, when one is there and may be written.
bool FindSpeaker(char* path, size_t capacity) {
  constexpr char kFolder[] = "/dev/input/by-path/";
  constexpr std::string_view kEnding = "-event-spkr";
  DIR* folder = opendir(kFolder);
  if (folder == nullptr) return false;
  bool found = false;
  while (!found) {
    struct dirent* entry = readdir(folder);
    if (entry == nullptr) break;
    std::string_view name = entry->d_name;
    if (name.size() <= kEnding.size() || name.substr(name.size() - kEnding.size()) != kEnding) continue;
    if (sizeof kFolder + name.size() > capacity) continue;
    std::memcpy(path, kFolder, sizeof kFolder - 1);
    std::memcpy(path + sizeof kFolder - 1, name.data(), name.size() + 1);
    found = access(path, W_OK) == 0;
  }
  closedir(folder);
  return found;
}

// A tone is an EV_SND / SND_TONE event with its frequency, silence the same with 0.
void SpeakerTone(int speaker, uint16_t frequency) {
  struct input_event event;
  std::memset(&event, 0, sizeof event);
  event.type = EV_SND;
  event.code = SND_TONE;
  event.value = frequency;
  ssize_t ignored = write(speaker, &event, sizeof event);
  (void)ignored;
}

void PlaySpeaker(int speaker) {
  uint8_t pending[64];
  size_t pending_length = 0;
  auto play = [&](uint16_t request) {
    SpeakerTone(speaker, request == kStopRequest || request == kReleaseRequest ? 0 : request);
  };
  while (TakeRequests(pending, sizeof pending, &pending_length, play)) {
  }
  SpeakerTone(speaker, 0);
}

// ---- ALSA's default device, its library loaded with dlopen ----

// The few ALSA calls made, found with dlsym; the numbers are ALSA's ABI.
constexpr int kPcmStreamPlayback = 0;
constexpr int kPcmNonBlock = 1;
constexpr int kPcmFormatS16Le = 2;
constexpr int kPcmAccessRwInterleaved = 3;
constexpr unsigned kPcmLatencyUs = 200000;
constexpr int kLeadMs = 80;          // how far the samples run ahead of the clock
constexpr int kTickMs = 10;          // how often a sounding tone is topped up
constexpr int kIdleCloseMs = 1000;   // the device is given back after this much silence
constexpr int kRetryOpenMs = 250;

struct Alsa {
  int (*pcm_open)(void** pcm, const char* name, int stream, int mode);
  int (*pcm_set_params)(void* pcm, int format, int access, unsigned channels, unsigned rate,
                        int soft_resample, unsigned latency_us);
  size_t (*pcm_sw_params_sizeof)();
  int (*pcm_sw_params_current)(void* pcm, void* params);
  int (*pcm_sw_params_set_start_threshold)(void* pcm, void* params, unsigned long frames);
  int (*pcm_sw_params)(void* pcm, void* params);
  long (*pcm_writei)(void* pcm, const void* frames, unsigned long count);
  int (*pcm_recover)(void* pcm, int error, int silent);
  int (*pcm_drop)(void* pcm);
  int (*pcm_prepare)(void* pcm);
  int (*pcm_close)(void* pcm);
};

template <typename Function>
bool Find(void* library, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(dlsym(library, name));
  return *function != nullptr;
}

// The library is loaded only now, so that the programs run without it.
bool LoadAlsa(Alsa* alsa) {
  void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  return Find(library, "snd_pcm_open", &alsa->pcm_open) &&
         Find(library, "snd_pcm_set_params", &alsa->pcm_set_params) &&
         Find(library, "snd_pcm_sw_params_sizeof", &alsa->pcm_sw_params_sizeof) &&
         Find(library, "snd_pcm_sw_params_current", &alsa->pcm_sw_params_current) &&
         Find(library, "snd_pcm_sw_params_set_start_threshold", &alsa->pcm_sw_params_set_start_threshold) &&
         Find(library, "snd_pcm_sw_params", &alsa->pcm_sw_params) &&
         Find(library, "snd_pcm_writei", &alsa->pcm_writei) &&
         Find(library, "snd_pcm_recover", &alsa->pcm_recover) &&
         Find(library, "snd_pcm_drop", &alsa->pcm_drop) &&
         Find(library, "snd_pcm_prepare", &alsa->pcm_prepare) &&
         Find(library, "snd_pcm_close", &alsa->pcm_close);
}

void* OpenDevice(const Alsa& alsa) {
  void* pcm = nullptr;
  if (alsa.pcm_open(&pcm, "default", kPcmStreamPlayback, kPcmNonBlock) < 0) return nullptr;
  if (alsa.pcm_set_params(pcm, kPcmFormatS16Le, kPcmAccessRwInterleaved, 1, square_wave::kSampleRate, 1,
                          kPcmLatencyUs) < 0) {
    alsa.pcm_close(pcm);
    return nullptr;
  }
  // Playback starts with the first samples, not when the whole buffer is full,
  // so that a tone is heard for as long as it lasts.
  size_t size = alsa.pcm_sw_params_sizeof();
  alignas(16) uint8_t storage[512];
  if (size <= sizeof storage && alsa.pcm_sw_params_current(pcm, storage) == 0 &&
      alsa.pcm_sw_params_set_start_threshold(pcm, storage, 1) == 0) {
    alsa.pcm_sw_params(pcm, storage);
  }
  return pcm;
}

// Writes the samples of the tone up to kLeadMs ahead of the clock.
bool TopUp(const Alsa& alsa, void* pcm, uint16_t frequency, int64_t started_ms, uint64_t* played) {
  int16_t samples[kChunkSamples];
  uint64_t due = static_cast<uint64_t>(NowMs() - started_ms + kLeadMs) * square_wave::kSampleRate / 1000;
  while (*played < due) {
    uint64_t count = due - *played < kChunkSamples ? due - *played : kChunkSamples;
    for (uint64_t i = 0; i < count; ++i) samples[i] = square_wave::Sample(frequency, *played + i);
    long written = alsa.pcm_writei(pcm, samples, count);
    if (written == -EAGAIN) return true;  // the device's buffer is full: later
    if (written < 0) {
      if (alsa.pcm_recover(pcm, static_cast<int>(written), 1) < 0) return false;
      continue;
    }
    *played += static_cast<uint64_t>(written);
  }
  return true;
}

void PlayAlsa(const Alsa& alsa, void* opened) {
  void* pcm = opened;
  uint16_t frequency = 0;
  int64_t started_ms = 0;
  int64_t silent_since_ms = NowMs();
  int64_t next_open_ms = 0;
  uint64_t played = 0;
  uint8_t pending[64];
  size_t pending_length = 0;
  auto take = [&](uint16_t request) {
    if (pcm != nullptr) {
      alsa.pcm_drop(pcm);  // silent at once
      alsa.pcm_prepare(pcm);
    }
    if (request == kReleaseRequest && pcm != nullptr) {
      alsa.pcm_close(pcm);
      pcm = nullptr;
    }
    frequency = request == kReleaseRequest ? 0 : request;
    started_ms = NowMs();
    silent_since_ms = started_ms;
    played = 0;
    next_open_ms = 0;
  };
  while (true) {
    int timeout = -1;
    if (frequency != 0) {
      timeout = kTickMs;
    } else if (pcm != nullptr) {
      int64_t left = silent_since_ms + kIdleCloseMs - NowMs();
      timeout = left > 0 ? static_cast<int>(left) : 0;
    }
    struct pollfd input = {kRequestsFd, POLLIN, 0};
    if (poll(&input, 1, timeout) > 0 && !TakeRequests(pending, sizeof pending, &pending_length, take)) break;
    if (frequency != 0 && pcm == nullptr && NowMs() >= next_open_ms) {
      pcm = OpenDevice(alsa);
      if (pcm == nullptr) {
        next_open_ms = NowMs() + kRetryOpenMs;  // no device, or a busy one
      } else {
        started_ms = NowMs();
        played = 0;
      }
    }
    if (frequency != 0 && pcm != nullptr && !TopUp(alsa, pcm, frequency, started_ms, &played)) {
      alsa.pcm_close(pcm);
      pcm = nullptr;
      next_open_ms = NowMs() + kRetryOpenMs;
    }
    if (frequency == 0 && pcm != nullptr && NowMs() - silent_since_ms >= kIdleCloseMs) {
      alsa.pcm_close(pcm);
      pcm = nullptr;
    }
  }
  if (pcm != nullptr) {
    alsa.pcm_drop(pcm);
    alsa.pcm_close(pcm);
  }
}

bool Started(int argc, char** argv) {
  if (argc != 3 || fcntl(kRequestsFd, F_GETFD) < 0 || fcntl(kAnswerFd, F_GETFD) < 0) return false;
  char* end = nullptr;
  long parent = std::strtol(argv[2], &end, 10);
  if (end == argv[2] || *end != '\0') return false;
  // It ends with the program it plays for, even one killed before it could say so.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  return getppid() == static_cast<pid_t>(parent);
}

}  // namespace

int main(int argc, char** argv) {
  if (!Started(argc, argv)) {
    static const char kUsage[] = "vxtone: plays the tones of the program that starts it; it is no command\n";
    ssize_t ignored = write(STDERR_FILENO, kUsage, sizeof kUsage - 1);
    (void)ignored;
    return 2;
  }
  // Ctrl-C is the program's to answer: it stops the tone itself. The program
  // started this one with SIGINT blocked, so that none came before this.
  signal(SIGINT, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // A descriptor the program kept open for the programs it starts is not this one's to hold.
  if (close_range(kAnswerFd + 1, ~0U, 0) != 0) {
    for (int fd = kAnswerFd + 1; fd < 1024; ++fd) close(fd);
  }
  std::string_view wanted = argv[1];
  if (wanted == "auto" || wanted == "speaker") {
    char path[300];
    int speaker = FindSpeaker(path, sizeof path) ? open(path, O_WRONLY | O_CLOEXEC) : -1;
    if (speaker >= 0) {
      Answer(kSpeakerAnswer);
      PlaySpeaker(speaker);
      return 0;
    }
    if (wanted == "speaker") {
      Answer(kNoDeviceAnswer);
      return 0;
    }
  }
  Alsa alsa;
  void* pcm = LoadAlsa(&alsa) ? OpenDevice(alsa) : nullptr;
  Answer(pcm != nullptr ? kAlsaAnswer : kNoDeviceAnswer);
  if (pcm != nullptr) PlayAlsa(alsa, pcm);
  return 0;
}
