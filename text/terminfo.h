// The key strings of a compiled terminfo entry (term(5)), read piece by piece
// through a reader so that no buffer holds the whole entry; pure.
#pragma once

#include <cstdint>

#include "text/keys.h"

namespace terminfo {

// An entry is at most this long: 4096 bytes in the legacy format, 32768 with
// 32-bit numbers.
inline constexpr uint32_t kLargestEntry = 32768;

// Reads up to `length` bytes at `offset` of the entry into `out`: how many it
// read, fewer at the entry's end.
using ReadAt = int (*)(void* context, uint32_t offset, uint8_t* out, int length);

// The function keys F1-F12, the cursor keys, Home, End, Page Up and Down,
// Insert, Delete and Shift-Tab the entry names, each as its PC key: those
// that start with Esc, and a Delete key that sends DEL where Backspace does
// not. A string the first row already took keeps that row's key. False, and
// no keys, when it is no compiled entry.
bool ReadKeys(ReadAt read, void* context, keys::TerminalKeys* out);

}  // namespace terminfo
