// Tones: a tone process that plays them on ALSA's default device, and the
// capture of every tone or silence in a WAV file.
#include "devices/speaker.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <linux/input.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "os/cold_storage.h"
#include "os/os.h"

namespace speaker {
namespace {

constexpr int kSampleRate = 22050;  // of the capture and of what is played
constexpr int16_t kAmplitude = 8000;
constexpr size_t kWavHeaderSize = 44;
constexpr size_t kChunkSamples = 1024;

// The interpreter's side.
bool g_active = false;
uint16_t g_frequency = 0;                  // the tone the tone process plays, 0 for none
volatile sig_atomic_t g_requests = -1;     // write end of the tone process's request pipe
pid_t g_tone_process = -1;
bool g_no_tone_process = false;            // it could not be started, or it ended: silence
int g_capture_fd = -1;
bool g_capture_opened = false;
off_t g_capture_mark = -1;                 // where the samples of the last Capture begin
VELTRAX_COLD_STORAGE uint8_t g_capture_bytes[kChunkSamples * 2];
uint8_t g_own_capture_flag = 0;
uint8_t* g_capture_started = &g_own_capture_flag;  // the chain's: set once a program emptied the file

int64_t NowMs() { return os::NowMs(); }

// High for the first half of every period, low for the second.
int16_t SquareSample(uint16_t frequency, uint64_t index) {
  uint64_t half_periods = index * frequency * 2 / kSampleRate;
  return (half_periods & 1) == 0 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
}

// ---- The tone process: the only one that loads the sound library. ----

// The few ALSA calls it makes, found with dlsym; the numbers are ALSA's ABI.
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
  if (alsa.pcm_set_params(pcm, kPcmFormatS16Le, kPcmAccessRwInterleaved, 1, kSampleRate, 1,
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
  uint64_t due = static_cast<uint64_t>(NowMs() - started_ms + kLeadMs) * kSampleRate / 1000;
  while (*played < due) {
    uint64_t count = due - *played < kChunkSamples ? due - *played : kChunkSamples;
    for (uint64_t i = 0; i < count; ++i) samples[i] = SquareSample(frequency, *played + i);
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

// Requests below 19 Hz are never tones.
// What the tone process answers once it has tried its device.
constexpr char kSpeakerAnswer = 's';
constexpr char kAlsaAnswer = 'a';
constexpr char kNoDeviceAnswer = 'n';

constexpr uint16_t kStopRequest = 0;
constexpr uint16_t kReleaseRequest = 1;  // stop, and close the device now

// Plays what the requests on descriptor `requests` ask for: a frequency starts
// a tone, kStopRequest stops it, kReleaseRequest also gives the device back.
// Ends when the pipe closes, that is when the interpreter ends.
// The PC speaker through the kernel's input event device: a tone is an
// EV_SND / SND_TONE event with its frequency, silence the same with 0.
void SpeakerTone(int speaker, uint16_t frequency) {
  struct input_event event;
  std::memset(&event, 0, sizeof event);
  event.type = EV_SND;
  event.code = SND_TONE;
  event.value = frequency;
  ssize_t ignored = write(speaker, &event, sizeof event);
  (void)ignored;
}

[[noreturn]] void PlaySpeaker(int requests, int speaker) {
  uint8_t pending[64];
  size_t pending_length = 0;
  while (true) {
    ssize_t count = read(requests, pending + pending_length, sizeof pending - pending_length);
    if (count == 0 || (count < 0 && errno != EINTR)) break;
    if (count < 0) continue;
    pending_length += static_cast<size_t>(count);
    size_t used = 0;
    for (; used + 2 <= pending_length; used += 2) {
      uint16_t request;
      std::memcpy(&request, pending + used, 2);
      SpeakerTone(speaker, request == kStopRequest || request == kReleaseRequest ? 0 : request);
    }
    std::memmove(pending, pending + used, pending_length - used);
    pending_length -= used;
  }
  SpeakerTone(speaker, 0);
  _exit(0);
}

[[noreturn]] void PlayRequests(int requests, const Alsa& loaded_alsa, void* opened) {
  Alsa alsa = loaded_alsa;
  bool loaded = true;
  void* pcm = opened;
  uint16_t frequency = 0;
  int64_t started_ms = 0;
  int64_t silent_since_ms = NowMs();
  int64_t next_open_ms = 0;
  uint64_t played = 0;
  uint8_t pending[64];
  size_t pending_length = 0;
  while (true) {
    int timeout = -1;
    if (frequency != 0) {
      timeout = kTickMs;
    } else if (pcm != nullptr) {
      int64_t left = silent_since_ms + kIdleCloseMs - NowMs();
      timeout = left > 0 ? static_cast<int>(left) : 0;
    }
    struct pollfd input = {requests, POLLIN, 0};
    int ready = poll(&input, 1, timeout);
    if (ready > 0) {
      ssize_t count = read(requests, pending + pending_length, sizeof pending - pending_length);
      if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) break;
      if (count > 0) pending_length += static_cast<size_t>(count);
      size_t used = 0;
      for (; used + 2 <= pending_length; used += 2) {
        uint16_t request;
        std::memcpy(&request, pending + used, 2);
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
      }
      std::memmove(pending, pending + used, pending_length - used);
      pending_length -= used;
    }
    if (frequency != 0 && pcm == nullptr && NowMs() >= next_open_ms) {
      if (!loaded) {
        if (!LoadAlsa(&alsa)) break;
        loaded = true;
      }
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
  _exit(0);
}

// In the new process: nothing of the interpreter's stays open or handled there,
// and Ctrl-C is left to the interpreter, which then stops the tone. The device
// is opened first and the interpreter told (one byte on `status`) which it is.
[[noreturn]] void BecomeToneProcess(int requests, int status, const char* speaker_path, pid_t interpreter) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != interpreter) _exit(0);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) signal(signal_number, SIG_DFL);
  signal(SIGINT, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  int kept = fcntl(requests, F_DUPFD, 10);
  int kept_status = fcntl(status, F_DUPFD, 11);
  // The sound library's own messages go nowhere, never to the screen.
  int null_fd = open("/dev/null", O_RDWR);
  for (int fd = 0; fd <= 2; ++fd) dup2(null_fd, fd);
  dup2(kept, 3);
  dup2(kept_status, 4);
  if (close_range(5, ~0U, 0) != 0) {
    for (int fd = 5; fd < 1024; ++fd) close(fd);
  }
  if (speaker_path != nullptr) {
    int speaker = open(speaker_path, O_WRONLY | O_CLOEXEC);
    char told = speaker >= 0 ? kSpeakerAnswer : kNoDeviceAnswer;
    ssize_t ignored = write(4, &told, 1);
    (void)ignored;
    close(4);
    if (speaker < 0) _exit(0);
    PlaySpeaker(3, speaker);
  }
  Alsa alsa;
  void* pcm = LoadAlsa(&alsa) ? OpenDevice(alsa) : nullptr;
  char told = pcm != nullptr ? kAlsaAnswer : kNoDeviceAnswer;
  ssize_t ignored = write(4, &told, 1);
  (void)ignored;
  close(4);
  if (pcm == nullptr) _exit(0);
  PlayRequests(3, alsa, pcm);
}

constexpr int kAnswerWaitMs = 500;  // a device that takes longer to open counts as none

// Starts a tone process on the speaker at `speaker_path`, or on ALSA's default
// device when it is null; true when it has its device.
bool StartToneProcess(const char* speaker_path) {
  int ends[2];
  int status[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  if (pipe2(status, O_CLOEXEC) != 0) {
    close(ends[0]);
    close(ends[1]);
    return false;
  }
  pid_t interpreter = getpid();
  pid_t child = os::Fork();
  if (child == 0) BecomeToneProcess(ends[0], status[1], speaker_path, interpreter);
  close(ends[0]);
  close(status[1]);
  char answer = kNoDeviceAnswer;
  if (child >= 0) {
    struct pollfd ready = {status[0], POLLIN, 0};
    if (poll(&ready, 1, kAnswerWaitMs) > 0 && read(status[0], &answer, 1) != 1) answer = kNoDeviceAnswer;
  }
  close(status[0]);
  if (child < 0 || answer == kNoDeviceAnswer) {
    close(ends[1]);
    if (child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    return false;
  }
  fcntl(ends[1], F_SETFL, O_NONBLOCK);  // a stuck tone process never holds up the script
  g_tone_process = child;
  g_requests = ends[1];
  return true;
}

// The PC speaker's event device, when one is there and may be written:
// /dev/input/by-path/...-event-spkr. Read without the heap.
bool FindSpeaker(char* path, size_t capacity) {
  constexpr char kFolder[] = "/dev/input/by-path/";
  constexpr std::string_view kEnding = "-event-spkr";
  bool found = false;
  os::ForEachName(kFolder, [&](std::string_view name) {
    if (name.size() <= kEnding.size() || name.substr(name.size() - kEnding.size()) != kEnding) return true;
    if (sizeof kFolder + name.size() > capacity) return true;
    std::memcpy(path, kFolder, sizeof kFolder - 1);
    std::memcpy(path + sizeof kFolder - 1, name.data(), name.size() + 1);
    found = access(path, W_OK) == 0;
    return !found;
  });
  return found;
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
  if (wanted == "speaker" || wanted == "auto") {
    char path[300];
    if (FindSpeaker(path, sizeof path) && StartToneProcess(path)) return Device::kSpeaker;
    if (wanted == "speaker") return Device::kNone;
  }
  if (StartToneProcess(nullptr)) return Device::kAlsa;
  return wanted == "alsa" ? Device::kNone : Device::kBell;
}

// One bell a tone, on the terminal itself: the frame buffer is empty between frames.
void RingBell() {
  if (isatty(STDOUT_FILENO)) os::WriteAll(STDOUT_FILENO, "\a", 1);
}

void Request(uint16_t frequency) {
  int fd = g_requests;
  if (fd < 0) return;
  ssize_t count;
  do {
    count = write(fd, &frequency, sizeof frequency);
  } while (count < 0 && errno == EINTR);
  if (count < 0 && errno != EAGAIN) {
    // The tone process has ended: from now on the tones are silent.
    g_requests = -1;
    close(fd);
    waitpid(g_tone_process, nullptr, WNOHANG);
    g_no_tone_process = true;
  }
}

// ---- The capture: RIFF WAVE, PCM, mono, 16 bits, little-endian. ----

void PutLittleEndian(uint8_t* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Sets the header's sizes to what the file holds, so it is a whole WAV file.
void WriteCaptureHeader() {
  off_t size = lseek(g_capture_fd, 0, SEEK_END);
  if (size < static_cast<off_t>(kWavHeaderSize)) size = kWavHeaderSize;
  uint8_t header[kWavHeaderSize];
  std::memcpy(header, "RIFF", 4);
  PutLittleEndian(header + 4, static_cast<uint32_t>(size - 8), 4);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  PutLittleEndian(header + 16, 16, 4);               // format chunk size
  PutLittleEndian(header + 20, 1, 2);                // PCM
  PutLittleEndian(header + 22, 1, 2);                // mono
  PutLittleEndian(header + 24, kSampleRate, 4);
  PutLittleEndian(header + 28, kSampleRate * 2, 4);  // bytes a second
  PutLittleEndian(header + 32, 2, 2);                // bytes a sample
  PutLittleEndian(header + 34, 16, 2);               // bits a sample
  std::memcpy(header + 36, "data", 4);
  PutLittleEndian(header + 40, static_cast<uint32_t>(size - static_cast<off_t>(kWavHeaderSize)), 4);
  ssize_t ignored = pwrite(g_capture_fd, header, sizeof header, 0);
  (void)ignored;
}

}  // namespace

// The first program of a chain empties the file; the programs it starts add to it.
void Setup(uint8_t* capture_started) {
  if (capture_started != nullptr) g_capture_started = capture_started;
  if (g_capture_opened) return;
  g_capture_opened = true;
  const char* path = getenv("VELTRAX_SOUND_FILE");
  if (path == nullptr || *path == '\0') return;
  bool fresh = *g_capture_started == 0;
  g_capture_fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC | (fresh ? O_TRUNC : 0), 0666);
  if (g_capture_fd < 0) return;
  // A file that is not a capture of this chain is started again, not appended to.
  uint8_t start[4] = {};
  if (!fresh && (pread(g_capture_fd, start, 4, 0) != 4 || std::memcmp(start, "RIFF", 4) != 0) &&
      ftruncate(g_capture_fd, 0) != 0) {
    close(g_capture_fd);
    g_capture_fd = -1;
    return;
  }
  *g_capture_started = 1;
  WriteCaptureHeader();
}

namespace {

uint64_t SamplesFor(int64_t milliseconds) {
  return (static_cast<uint64_t>(milliseconds) * kSampleRate + 500) / 1000;
}

}  // namespace

void StartTone(uint16_t frequency) {
  g_active = true;
  if (frequency <= 18) return;
  if (g_device == Device::kUndecided) g_device = g_no_tone_process ? Device::kNone : ChooseDevice();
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
  if (g_tone_process >= 0) Request(kReleaseRequest);
}

bool Active() { return g_active; }

void Capture(uint16_t milliseconds) {
  Setup(nullptr);
  if (g_capture_fd < 0) return;
  g_capture_mark = lseek(g_capture_fd, 0, SEEK_END);
  uint64_t total = SamplesFor(milliseconds);
  for (uint64_t done = 0; done < total;) {
    uint64_t count = total - done < kChunkSamples ? total - done : kChunkSamples;
    for (uint64_t i = 0; i < count; ++i) {
      int16_t sample = g_frequency == 0 ? 0 : SquareSample(g_frequency, done + i);
      PutLittleEndian(g_capture_bytes + 2 * i, static_cast<uint16_t>(sample), 2);
    }
    if (!os::WriteAll(g_capture_fd, g_capture_bytes, count * 2)) break;
    done += count;
  }
  WriteCaptureHeader();
}

void CutCapture(int64_t milliseconds) {
  if (g_capture_fd < 0 || g_capture_mark < 0) return;
  off_t end = g_capture_mark + static_cast<off_t>(SamplesFor(milliseconds) * 2);
  if (end < lseek(g_capture_fd, 0, SEEK_END) && ftruncate(g_capture_fd, end) == 0) WriteCaptureHeader();
}

void Shutdown() {
  StopTone();
  int fd = g_requests;
  g_requests = -1;
  if (fd >= 0) close(fd);
}

void EmergencyStop() {
  int fd = g_requests;
  if (fd < 0) return;
  uint16_t stop = kStopRequest;
  ssize_t ignored = write(fd, &stop, sizeof stop);
  (void)ignored;
  close(fd);
  g_requests = -1;
}

}  // namespace speaker
