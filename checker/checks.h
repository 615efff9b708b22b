// The checks of one loaded script: its text as the run loop cuts it, every
// command token against the command table, every argument as its command
// reads it.
#pragma once

#include <cstdint>
#include <string_view>

namespace checker {

// Receives each warning with the 1-based position in the script it concerns.
using WarningSink = void (*)(uint32_t position, std::string_view message);

struct LoadFacts {
  bool fits;        // the loader took the whole text
  long file_size;   // bytes in the file, -1 when it is no regular file
};

// Checks the text loaded in ScriptBuffer. Target scripts and programs are
// looked up from the current directory, as the interpreter started there would.
void CheckLoadedScript(const LoadFacts& facts, WarningSink sink);

}  // namespace checker
