// The byte-level reader of a linked-scripts file (filler, name, body) and the
// rules that turn an entry name into a script file name.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/bounded_string.h"

namespace splitter {

inline constexpr uint8_t kNameMark = '%';
inline constexpr uint8_t kEndMark = '|';
inline constexpr uint8_t kCtrlZ = 26;

enum class Phase : uint8_t { kFiller, kName, kBody };

// What the caller does with the byte it has just fed.
enum class Step : uint8_t {
  kSkip,      // filler, or a byte of a name (the reader collects it)
  kEndOfRun,  // a Ctrl-Z where filler was expected: nothing after it is read
  kNameDone,  // the "%" that closes a name: `name` is complete, the body follows
  kBodyByte,  // a byte of the script, to be written as it stands
  kBodyDone,  // the "|" that ends the body: the script is complete
};

struct EntryReader {
  Phase phase = Phase::kFiller;
  BoundedString<255> name;  // bytes beyond the 255th are dropped; the name still runs to its "%"
};

// Advances the reader over one byte of the file.
Step Feed(EntryReader& reader, uint8_t byte);

// The entry name, with ".VXC" when it holds no ".", upper-cased.
BoundedString<255> ScriptFileName(std::string_view entry_name);

// True when a file of this name (as the file layer holds it, "\" a separator,
// taken up to a NUL byte as the file layer takes it) lies in the current
// directory or below it: the name is not absolute and no component is "..".
bool StaysInCurrentDirectory(std::string_view file_name);

}  // namespace splitter
