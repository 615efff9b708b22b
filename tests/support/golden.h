// The golden files under tests/golden: expected dumps and texts, and the
// golden screens of tests/golden/screens, each a folder holding the scripts,
// the command line, the keys and the dump the run must leave.
#pragma once

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/script_run.h"

namespace vxtest {

// A file under tests/golden, by its path there.
std::string GoldenPath(const std::string& relative);
// The dump file at `path`; false when it is missing or not a dump.
bool ReadDump(const std::string& path, Screen* screen);

struct GoldenScreen {
  Files scripts;                       // every file of the folder but the three below
  std::vector<std::string> arguments;  // "arguments": the words after veltrax, one a line
  std::string keys;                    // "keys": typed as they stand, absent for none
  Screen expected;                     // "expected.dump"

  // veltrax with these scripts, arguments and keys, in a fresh folder.
  ScriptRun ToRun() const;
};

// The names of the golden screens, in order.
std::vector<std::string> GoldenScreenNames();
// tests/golden/screens/NAME; false when its dump or its arguments are missing.
bool LoadGoldenScreen(const std::string& name, GoldenScreen* golden);

}  // namespace vxtest
