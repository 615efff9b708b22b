// The byte-level reader of a linked-scripts file (filler, name, body) and the
// rules that turn an entry name into a script file name.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/bounded_string.h"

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

// Whether a script file may be written under a name, as the file layer holds
// it ("\" or "/" a separator, the name taken up to a NUL byte). Only files in
// the current directory and below are written: the name of an entry comes
// from the file being split, not from the person running the splitter.
enum class NameVerdict : uint8_t {
  kAccepted,
  kAbsolute,         // starts at the root directory
  kParentDirectory,  // a component is ".."
  kDevice,           // CON, NUL, PRN or LPT1: no file at all
  kNoName,           // nothing before its NUL byte: standard output
};
NameVerdict JudgeScriptName(std::string_view file_name);

}  // namespace splitter
