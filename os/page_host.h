// What the page's host (web/live/host/) gives the browser's interpreter,
// besides the WASI calls of its C library: the one wait, the start of the next
// level, the chain's state, the screen shown, tones and printed lines. Only
// the browser implementations of the layers include it.
#pragma once

#include <cstdint>

#define VELTRAX_HOST(name) __attribute__((import_module("veltrax"), import_name(#name)))

namespace page_host {

enum WaitEnd : int32_t { kReady = 0, kDeadline = 1, kBreak = 2 };

extern "C" {

// Suspends until a key is typed (`fd` 0), until `deadline_ms` of the
// monotonic clock (negative: none) or until Ctrl-C; at once when one of them
// is already so.
VELTRAX_HOST(wait) int32_t Wait(int32_t fd, double deadline_ms);

// Runs the next level of the chain, a new instance of this program with
// `argv`, and returns when it has ended, with its exit code.
VELTRAX_HOST(start) int32_t Start(char* const* argv, int32_t count);

// Copies the caller's state into `state` when this instance is a level that
// another started (1), else leaves it alone (0).
VELTRAX_HOST(inherit_state) int32_t InheritState(void* state, uint32_t size);
// Where this instance keeps the chain's state: the host copies it into the
// next level at a start, and that level's back when it has ended.
VELTRAX_HOST(state_at) void StateAt(void* state, uint32_t size);

// The screen now: its dump (the format of VELTRAX_SCREEN_DUMP) and its cells
// as code-page-437 byte and attribute pairs, row by row.
VELTRAX_HOST(frame) void Frame(const char* dump, uint32_t dump_length, const uint8_t* cells);

// A tone of `frequency` Hz for `milliseconds` starts now; a cut ends the
// latest after `milliseconds`.
VELTRAX_HOST(tone) void Tone(uint32_t frequency, uint32_t milliseconds);
VELTRAX_HOST(cut_tone) void CutTone(uint32_t milliseconds);

// Bytes for the printer: the page's printout.
VELTRAX_HOST(print) void Print(const char* bytes, uint32_t length);

// Drops the keys typed but not yet read.
VELTRAX_HOST(drop_keys) void DropKeys();

}  // extern "C"

}  // namespace page_host
