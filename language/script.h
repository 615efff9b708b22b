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

// How the file's bytes were read: as code page 437, or as UTF-8 converted to
// it; or as code page 437 though they are valid UTF-8, whose characters would
// mostly have no glyph.
enum class Reading : uint8_t { kCodePage437, kUtf8, kCodePage437NotUtf8 };
extern Reading ScriptReading;
// The text holds no carriage return at all: a Linux text, whose line feeds are line breaks.
extern bool ScriptLineFeedsOnly;
// Bytes of the file the loaded text came from, a Ctrl-Z that ends it not counted.
extern uint32_t ScriptBytesRead;

// Characters of a UTF-8 script that code page 437 has no glyph for: where
// their substitutes stand, the first of them kept.
struct Substitution {
  uint16_t position;     // 1-based, in ScriptBuffer
  uint32_t code_point;   // U+FFFD for bytes that were no UTF-8
};
inline constexpr int kSubstitutionsKept = 32;
extern Substitution ScriptSubstitutions[kSubstitutionsKept];
extern uint32_t ScriptSubstitutionCount;  // all of them, kept or not

// The setting that decides how scripts and texts are read: VELTRAX_SCRIPT_CHARSET
// "utf-8" or "cp437"; otherwise a text that is valid UTF-8 with multi-byte
// characters, at least half of them ones code page 437 shows, is read as
// UTF-8, any other as code page 437.
enum class CharsetSetting : uint8_t { kAuto, kUtf8, kCodePage437 };
CharsetSetting ScriptCharset();

// Reads the open script file into ScriptBuffer until its end test holds (the
// physical end or a Ctrl-Z), as ScriptCharset says: UTF-8 becomes code page
// 437, so that the size limit counts characters as shown. False when the
// text does not fit.
bool LoadScript(devices::TextFileHandle& file);

// The script file a first command-line word names: ".VXC" is added when its
// last part holds no ".", and the name keeps at most 64 characters.
BoundedString<64> ScriptFileName(std::string_view word);

// The script file an interpreter started with the command tail `tail` opens,
// as its start-up reads the first word of what it is given.
BoundedString<64> StartedScript(std::string_view tail);

}  // namespace language
