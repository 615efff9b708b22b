// Writing asciicast version 2: one JSON header line, then one JSON array a line.
#include "terminal/recorder.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "os/cold_storage.h"
#include "os/os.h"
#include "screen/colours.h"
#include "text/bounded_string.h"

namespace recorder {
namespace {

constexpr size_t kFrameCapacity = 8192;

RecordingState* g_state = nullptr;
int g_fd = -1;
bool g_keys = false;
bool g_first = false;  // this program made the file
VELTRAX_COLD_STORAGE char g_frame[kFrameCapacity];
VELTRAX_COLD_STORAGE char g_escaped[kFrameCapacity * 6 + 64];

// Time of the recording in microseconds: the chain's clock less its waits, never going back.
int64_t EventTime() {
  int64_t us = (os::NowMs() - g_state->start_ms - g_state->waited_ms) * 1000;
  if (us <= g_state->last_us) us = g_state->last_us + 1;
  g_state->last_us = us;
  return us;
}

size_t FormatTime(int64_t us, char* out) {
  size_t length = FormatDecimal(us / 1000000, out);
  out[length++] = '.';
  int64_t fraction = us % 1000000;
  for (int64_t unit = 100000; unit > 0; unit /= 10) out[length++] = static_cast<char>('0' + fraction / unit % 10);
  return length;
}

void WriteOut(const char* bytes, size_t length) {
  if (g_fd >= 0 && !os::WriteAll(g_fd, bytes, length)) {
    os::Close(g_fd);  // a recording that cannot be written ends; the show goes on
    g_fd = -1;
  }
}

// `[TIME, "KIND", "` then the escaped data, in as many writes as it needs.
void BeginEvent(char kind) {
  char head[40] = "[";
  size_t length = 1 + FormatTime(EventTime(), head + 1);
  const char middle[] = ", \"o\", \"";
  std::memcpy(head + length, middle, sizeof middle - 1);
  head[length + 3] = kind;
  length += sizeof middle - 1;
  WriteOut(head, length);
}

void EventData(std::string_view bytes) { WriteOut(g_escaped, EscapeJson(bytes, g_escaped)); }

void EndEvent() { WriteOut("\"]\n", 3); }

bool g_event_open = false;

// A frame becomes an event with its first bytes: a frame that sends nothing is none.
void FlushFrame(void*, const char* bytes, size_t length) {
  if (!g_event_open) {
    BeginEvent('o');
    g_event_open = true;
  }
  EventData(std::string_view(bytes, length));
}

}  // namespace

size_t EscapeJson(std::string_view bytes, char* out) {
  static const char kHex[] = "0123456789abcdef";
  size_t length = 0;
  for (char character : bytes) {
    uint8_t byte = static_cast<uint8_t>(character);
    if (byte == '"' || byte == '\\') {
      out[length++] = '\\';
      out[length++] = character;
    } else if (byte < 0x20 || byte == 0x7F) {
      const char prefix[] = "\\u00";
      std::memcpy(out + length, prefix, 4);
      length += 4;
      out[length++] = kHex[byte >> 4];
      out[length++] = kHex[byte & 15];
    } else {
      out[length++] = character;  // UTF-8 stays as it is
    }
  }
  return length;
}

bool FormatHeader(int64_t unix_time, std::string_view title, char* out) {
  // The VGA palette in ANSI order, for players to show the script's colours.
  char palette[16 * 8];
  size_t palette_length = 0;
  static const char kHex[] = "0123456789abcdef";
  for (int ansi = 0; ansi < 16; ++ansi) {
    int text_mode = (ansi & 8) | screen::kAnsiOrder[ansi & 7];
    const screen::Rgb& rgb = screen::kVgaPalette[text_mode];
    if (ansi > 0) palette[palette_length++] = ':';
    palette[palette_length++] = '#';
    for (uint8_t part : {rgb.red, rgb.green, rgb.blue}) {
      palette[palette_length++] = kHex[part >> 4];
      palette[palette_length++] = kHex[part & 15];
    }
  }
  char escaped_title[255 * 6 + 1];
  if (title.size() > 255) title = title.substr(0, 255);
  size_t title_length = EscapeJson(title, escaped_title);
  size_t length = 0;
  auto add = [&](std::string_view text) {
    if (length + text.size() < kHeaderLength) std::memcpy(out + length, text.data(), text.size());
    length += text.size();
  };
  char number[24];
  add("{\"version\": 2, \"width\": 80, \"height\": 25, \"timestamp\": ");
  add(std::string_view(number, FormatDecimal(unix_time, number)));
  add(", \"title\": \"");
  add(std::string_view(escaped_title, title_length));
  add("\", \"theme\": {\"fg\": \"#aaaaaa\", \"bg\": \"#000000\", \"palette\": \"");
  add(std::string_view(palette, palette_length));
  add("\"}}");
  if (length >= kHeaderLength) return false;
  std::memset(out + length, ' ', kHeaderLength - 1 - length);
  out[kHeaderLength - 1] = '\n';
  return true;
}

bool Setup(RecordingState* state, std::string_view fallback_title) {
  g_state = state;
  const char* path = getenv("VELTRAX_RECORD");
  if (path == nullptr || *path == '\0') return false;
  const char* keys = getenv("VELTRAX_RECORD_KEYS");
  g_keys = keys != nullptr && *keys != '\0' && std::strcmp(keys, "0") != 0;
  bool first = !state->started;
  unsigned flags = os::kWriteOnly | os::kCreate | os::kAppend;
  if (first) flags |= os::kTruncate;
  g_fd = os::OpenFile(path, flags);
  if (g_fd < 0) return false;
  g_first = first;
  if (first) {
    state->started = 1;
    state->start_ms = os::NowMs();
    terminal::InitialiseShadow(state->shadow);
    char header[kHeaderLength];
    if (!FormatHeader(static_cast<int64_t>(time(nullptr)), fallback_title, header)) {
      FormatHeader(static_cast<int64_t>(time(nullptr)), "", header);
    }
    WriteOut(header, kHeaderLength);
  }
  return g_fd >= 0;
}

void Attach(RecordingState* state) { g_state = state; }

bool Active() { return g_fd >= 0; }

void Frame(const screen::Screen& screen) {
  if (g_fd < 0) return;
  terminal::FrameSink out{g_frame, sizeof g_frame, 0, FlushFrame, nullptr};
  terminal::RenderFrame(screen, g_state->shadow, terminal::TerminalSize{screen::kColumns, screen::kRows},
                        terminal::RenderOptions{false, true}, out);
  out.Flush();
  if (g_event_open) EndEvent();
  g_event_open = false;
}

void BeginWait(const screen::Screen& screen, uint16_t page, std::string_view name) {
  if (g_fd < 0) return;
  Frame(screen);
  char label[300] = "Page ";
  size_t length = 5 + FormatDecimal(page, label + 5);
  std::memcpy(label + length, " - ", 3);
  length += 3;
  if (name.size() > 255) name = name.substr(0, 255);
  std::memcpy(label + length, name.data(), name.size());
  length += name.size();
  BeginEvent('m');
  EventData(std::string_view(label, length));
  EndEvent();
  g_state->wait_began_ms = os::NowMs();
}

void EndWait() {
  if (g_fd < 0 || g_state->wait_began_ms == 0) return;
  g_state->waited_ms += os::NowMs() - g_state->wait_began_ms;
  g_state->wait_began_ms = 0;
}

void Title(std::string_view title, bool fallback) {
  if (g_fd < 0 || g_state->titled || (fallback && !g_first)) return;
  if (!fallback) g_state->titled = 1;
  char header[kHeaderLength];
  if (!FormatHeader(static_cast<int64_t>(time(nullptr)), title, header)) return;
  // The header keeps its start time: only the title changes, in place.
  char old_header[kHeaderLength];
  int fd = os::OpenFile(getenv("VELTRAX_RECORD"), os::kReadWrite);
  if (fd < 0) return;
  if (os::ReadAt(fd, old_header, kHeaderLength, 0) == static_cast<long>(kHeaderLength)) {
    const char* stamp = static_cast<const char*>(memmem(old_header, kHeaderLength, "\"timestamp\": ", 13));
    int64_t unix_time = stamp != nullptr ? strtoll(stamp + 13, nullptr, 10) : 0;
    if (FormatHeader(unix_time, title, header)) os::WriteAt(fd, header, kHeaderLength, 0);
  }
  os::Close(fd);
}

void Input(const uint8_t* bytes, size_t length) {
  if (g_fd < 0 || !g_keys) return;
  BeginEvent('i');
  EventData(std::string_view(reinterpret_cast<const char*>(bytes), length));
  EndEvent();
}

}  // namespace recorder
