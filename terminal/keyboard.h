// Keys from standard input, one byte at a time so that nothing is read ahead.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/keys.h"

namespace keyboard {

// Characters one typed line takes, as the console always read them; further
// keys are ignored until Enter.
inline constexpr size_t kInputLineLimit = 126;

// Waits for the next key. A Ctrl-C, typed or piped, is a key of kind kBreak.
// False when the input has ended or cannot be read, or when the idle limit
// passed with no byte typed.
bool NextKey(keys::Key* key);

// How long NextKey waits for a byte before it gives up (0: for ever).
void SetIdleLimit(int64_t milliseconds);
// True once a NextKey has given up because the idle limit passed.
bool IdleLimitPassed();

// Drops the keys typed but not yet taken.
void Discard();

// The decoder, for bytes that reach the program outside a key read.
keys::KeyDecoder& Decoder();

// Back to the start: no key waiting, the input not ended (for a process that
// runs the interpreter more than once).
void Reset();

}  // namespace keyboard
