// The capture: RIFF WAVE, PCM, mono, 16 bits, little-endian, its header's
// sizes set after every addition.
#include "devices/sound_capture.h"

#include <cstdlib>
#include <cstring>

#include "devices/square_wave.h"
#include "os/cold_storage.h"
#include "os/os.h"

namespace sound_capture {
namespace {

constexpr size_t kWavHeaderSize = 44;
constexpr size_t kChunkSamples = 1024;

int g_fd = -1;
bool g_opened = false;
int64_t g_mark = -1;  // where the samples of the last Record begin
VELTRAX_COLD_STORAGE uint8_t g_bytes[kChunkSamples * 2];
uint8_t g_own_started_flag = 0;
uint8_t* g_started = &g_own_started_flag;  // the chain's: set once a program emptied the file

// -1 when the file cannot say.
int64_t FileSize() {
  os::FileStatus status;
  return os::StatusOf(g_fd, &status) ? status.size : -1;
}

void PutLittleEndian(uint8_t* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Sets the header's sizes to what the file holds, so it is a whole WAV file.
void WriteHeader() {
  int64_t size = FileSize();
  if (size < static_cast<int64_t>(kWavHeaderSize)) size = kWavHeaderSize;
  uint8_t header[kWavHeaderSize];
  std::memcpy(header, "RIFF", 4);
  PutLittleEndian(header + 4, static_cast<uint32_t>(size - 8), 4);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  PutLittleEndian(header + 16, 16, 4);                            // format chunk size
  PutLittleEndian(header + 20, 1, 2);                             // PCM
  PutLittleEndian(header + 22, 1, 2);                             // mono
  PutLittleEndian(header + 24, square_wave::kSampleRate, 4);
  PutLittleEndian(header + 28, square_wave::kSampleRate * 2, 4);  // bytes a second
  PutLittleEndian(header + 32, 2, 2);                             // bytes a sample
  PutLittleEndian(header + 34, 16, 2);                            // bits a sample
  std::memcpy(header + 36, "data", 4);
  PutLittleEndian(header + 40, static_cast<uint32_t>(size - static_cast<int64_t>(kWavHeaderSize)), 4);
  os::WriteAt(g_fd, header, sizeof header, 0);
}

uint64_t SamplesFor(int64_t milliseconds) {
  return (static_cast<uint64_t>(milliseconds) * square_wave::kSampleRate + 500) / 1000;
}

}  // namespace

void Open(uint8_t* started) {
  if (started != nullptr) g_started = started;
  if (g_opened) return;
  g_opened = true;
  const char* path = getenv("VELTRAX_SOUND_FILE");
  if (path == nullptr || *path == '\0') return;
  bool fresh = *g_started == 0;
  g_fd = os::OpenFile(path, os::kReadWrite | os::kCreate | (fresh ? os::kTruncate : 0u));
  if (g_fd < 0) return;
  // A file that is not a capture of this chain is started again, not appended to.
  uint8_t start[4] = {};
  if (!fresh && (os::ReadAt(g_fd, start, 4, 0) != 4 || std::memcmp(start, "RIFF", 4) != 0) &&
      !os::Truncate(g_fd, 0)) {
    os::Close(g_fd);
    g_fd = -1;
    return;
  }
  *g_started = 1;
  WriteHeader();
}

void Record(uint16_t frequency, uint16_t milliseconds) {
  Open(nullptr);
  if (g_fd < 0) return;
  g_mark = FileSize();
  if (g_mark < static_cast<int64_t>(kWavHeaderSize)) g_mark = kWavHeaderSize;
  uint64_t total = SamplesFor(milliseconds);
  int64_t at = g_mark;
  for (uint64_t done = 0; done < total;) {
    uint64_t count = total - done < kChunkSamples ? total - done : kChunkSamples;
    for (uint64_t i = 0; i < count; ++i) {
      int16_t sample = frequency == 0 ? 0 : square_wave::Sample(frequency, done + i);
      PutLittleEndian(g_bytes + 2 * i, static_cast<uint16_t>(sample), 2);
    }
    if (!os::WriteAt(g_fd, g_bytes, count * 2, at)) break;
    at += static_cast<int64_t>(count * 2);
    done += count;
  }
  WriteHeader();
}

void Cut(int64_t milliseconds) {
  if (g_fd < 0 || g_mark < 0) return;
  int64_t end = g_mark + static_cast<int64_t>(SamplesFor(milliseconds) * 2);
  if (end < FileSize() && os::Truncate(g_fd, end)) WriteHeader();
}

}  // namespace sound_capture
