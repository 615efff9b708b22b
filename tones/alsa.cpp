// ALSA's default device, through the few calls of its library the helper
// finds by name once it has loaded it: the square wave written a little ahead
// of the clock, silent at once when a request comes.
#include "tones/alsa.h"

#include <errno.h>

#include <cstddef>
#include <cstdint>

#include "devices/square_wave.h"
#include "devices/tone_protocol.h"
#include "os/os.h"
#include "tones/requests.h"

namespace tones {
namespace {

using namespace tone_protocol;

// The numbers are ALSA's ABI.
constexpr int kPcmStreamPlayback = 0;
constexpr int kPcmNonBlock = 1;
constexpr int kPcmFormatS16Le = 2;
constexpr int kPcmAccessRwInterleaved = 3;
constexpr unsigned kPcmLatencyUs = 200000;
constexpr size_t kChunkSamples = 1024;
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

Alsa g_alsa;
void* g_opened = nullptr;  // the device OpenAlsa opened

template <typename Function>
bool Find(void* library, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(os::FindSymbol(library, name));
  return *function != nullptr;
}

// The library is loaded only now, so that the programs run without it.
bool LoadAlsa(Alsa* alsa) {
  void* library = os::LoadLibrary("libasound.so.2");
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
  uint64_t due = static_cast<uint64_t>(os::NowMs() - started_ms + kLeadMs) * square_wave::kSampleRate / 1000;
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

}  // namespace

bool OpenAlsa() {
  g_opened = LoadAlsa(&g_alsa) ? OpenDevice(g_alsa) : nullptr;
  return g_opened != nullptr;
}

void PlayAlsa() {
  const Alsa& alsa = g_alsa;
  void* pcm = g_opened;
  uint16_t frequency = 0;
  int64_t started_ms = 0;
  int64_t silent_since_ms = os::NowMs();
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
    started_ms = os::NowMs();
    silent_since_ms = started_ms;
    played = 0;
    next_open_ms = 0;
  };
  while (true) {
    int timeout = -1;
    if (frequency != 0) {
      timeout = kTickMs;
    } else if (pcm != nullptr) {
      int64_t left = silent_since_ms + kIdleCloseMs - os::NowMs();
      timeout = left > 0 ? static_cast<int>(left) : 0;
    }
    os::PollEntry input = {kRequestsFd, false};
    if (os::Poll(&input, 1, timeout) > 0 && !TakeRequests(pending, sizeof pending, &pending_length, take)) break;
    if (frequency != 0 && pcm == nullptr && os::NowMs() >= next_open_ms) {
      pcm = OpenDevice(alsa);
      if (pcm == nullptr) {
        next_open_ms = os::NowMs() + kRetryOpenMs;  // no device, or a busy one
      } else {
        started_ms = os::NowMs();
        played = 0;
      }
    }
    if (frequency != 0 && pcm != nullptr && !TopUp(alsa, pcm, frequency, started_ms, &played)) {
      alsa.pcm_close(pcm);
      pcm = nullptr;
      next_open_ms = os::NowMs() + kRetryOpenMs;
    }
    if (frequency == 0 && pcm != nullptr && os::NowMs() - silent_since_ms >= kIdleCloseMs) {
      alsa.pcm_close(pcm);
      pcm = nullptr;
    }
  }
  if (pcm != nullptr) {
    alsa.pcm_drop(pcm);
    alsa.pcm_close(pcm);
  }
}

}  // namespace tones
