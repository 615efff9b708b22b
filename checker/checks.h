// The checks of one loaded script: its text as the run loop cuts it, every
// command token against the command table, every argument as its command
// reads it.
#pragma once

#include <cstdint>
#include <string_view>

#include "checker/rules.h"

namespace checker {

// One finding: its rule, the bytes of the script it concerns and its text.
struct Finding {
  Rule rule;
  uint32_t first;  // 1-based position in ScriptBuffer of its first byte; 0: the script as a whole
  uint32_t end;    // the position just past its last byte
  std::string_view message;
};

using FindingSink = void (*)(const Finding& finding);

struct LoadFacts {
  bool fits;        // the loader took the whole text
  long file_size;   // bytes in the file, -1 when it is no regular file
};

// Checks the text loaded in ScriptBuffer. Target scripts and programs are
// looked up from the current directory, as the interpreter started there would.
void CheckLoadedScript(const LoadFacts& facts, FindingSink sink);

}  // namespace checker
