// The loaded script and the one forward pass over it.
#pragma once

#include <cstdint>

#include "text/bounded_string.h"
#include "devices/text_file.h"

namespace interpreter {

inline constexpr uint16_t kScriptCapacity = 32670;

extern uint8_t ScriptBuffer[kScriptCapacity];  // the script, 1-based positions map to index - 1
extern uint16_t ScriptLength;                  // bytes loaded
extern uint16_t ScriptPosition;                // byte being scanned
extern BoundedString<255> CurrentToken;        // the token being executed

// Reads the open script file a byte at a time into ScriptBuffer until its end
// test holds (the physical end or a Ctrl-Z); false when the text does not fit.
bool LoadScript(platform::TextFileHandle& file);

// Walks ScriptBuffer once, writing literal text and dispatching every token.
void RunScript();

// Cuts the next token starting at `position` (1-based) of `text`: the same
// rules the run loop follows, without writing or dispatching anything.
struct ScannedToken {
  uint16_t first;       // position of the token's first byte
  uint16_t last;        // position of its last byte (the closing mark, when there is one)
  bool closed;          // a command token or literal reached its closing mark
};
ScannedToken ScanToken(const uint8_t* text, uint16_t length, uint16_t position);

// What the run loop makes CurrentToken of a scanned token: a command token
// whole (cut to 255 characters), literal text as its opening mark, a plain
// character as itself.
void MakeToken(const uint8_t* text, const ScannedToken& token, BoundedString<255>& out);

}  // namespace interpreter
