// A recording of what the 80 x 25 window shows, as an asciicast version 2
// file: the renderer's own frames at the times they were shown, as a terminal
// of 80 x 25 receives them, and a marker at every wait for the reader. Every
// program of a chain writes into the one file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "screen/screen.h"
#include "terminal/render.h"

namespace recorder {

// What the chain's programs share of the recording.
struct RecordingState {
  uint8_t started;     // the first program made the file and its header
  uint8_t titled;      // the header's title came from a ~PROGRAM line
  int64_t start_ms;    // the monotonic clock when the chain began
  int64_t waited_ms;   // time spent waiting for the reader: not played back
  int64_t wait_began_ms;
  int64_t last_us;     // the latest event's time: times never go back
  terminal::Shadow shadow;  // what a player of the recording shows
};

// The header line is written this long, blanks before its line end, so that a
// title found later fits into it in place.
inline constexpr size_t kHeaderLength = 2048;

// Starts recording into the file VELTRAX_RECORD names, when it is set: the
// chain's first program makes it, with `fallback_title` (the script's name)
// until a ~PROGRAM line names the show. False when nothing is recorded.
bool Setup(RecordingState* state, std::string_view fallback_title);
// The state moved (to shared memory).
void Attach(RecordingState* state);
bool Active();

// The frame that brings a player up to `screen`, as an output event.
void Frame(const screen::Screen& screen);
// The reader is waited for: the screen as it stands, then a marker labelled
// "Page N - NAME"; the wait itself is left out of the recording's clock.
void BeginWait(const screen::Screen& screen, uint16_t page, std::string_view name);
void EndWait();
// The first ~PROGRAM line of the chain is the recording's title; before it,
// the chain's first script's name (`fallback`).
void Title(std::string_view title, bool fallback = false);
// Bytes typed, recorded only when VELTRAX_RECORD_KEYS asks for it.
void Input(const uint8_t* bytes, size_t length);

// The JSON string form of `bytes` (quotes not included) into `out`, which holds
// 6 bytes a byte; returns its length. Valid UTF-8 passes unchanged.
size_t EscapeJson(std::string_view bytes, char* out);

// The header line of a recording, padded to kHeaderLength with its line end;
// `out` holds kHeaderLength bytes. Returns false when the title does not fit.
bool FormatHeader(int64_t unix_time, std::string_view title, char* out);

}  // namespace recorder
