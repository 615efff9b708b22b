// The loaded script: the buffer the whole text is read into, and the name of
// the file a first command-line word stands for.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/bounded_string.h"
#include "devices/text_file.h"

namespace language {

inline constexpr uint16_t kScriptCapacity = 32670;

extern uint8_t ScriptBuffer[kScriptCapacity];  // the script, 1-based positions map to index - 1
extern uint16_t ScriptLength;                  // bytes loaded

// Reads the open script file a byte at a time into ScriptBuffer until its end
// test holds (the physical end or a Ctrl-Z); false when the text does not fit.
bool LoadScript(platform::TextFileHandle& file);

// The script file a first command-line word names: ".VXC" is added when it
// holds no ".", and the name keeps at most 64 characters.
BoundedString<64> ScriptFileName(std::string_view word);

// The script file an interpreter started with the command tail `tail` opens,
// as its start-up reads the first word of what it is given.
BoundedString<64> StartedScript(std::string_view tail);

}  // namespace language
