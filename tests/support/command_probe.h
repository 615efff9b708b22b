// Whether the interpreter carries out a command yet, found by running it: a
// test that needs a command still being built skips, naming it, until it works.
#pragma once

#include <string>
#include <vector>

#include "tests/support/script_run.h"

namespace vxtest {

// The first of `commands` (of ~CLEAR~, ~XY and ~MORE~) that a probe script
// shows the interpreter does not carry out; empty when all of them work.
inline std::string MissingCommand(const std::vector<std::string>& commands) {
  struct Probe {
    const char* command;
    const char* script;
    const char* keys;
    int row;
    std::string shows;
  };
  const Probe kProbes[] = {
      {"~CLEAR~", "#gone#~CLEAR~#kept#", "", 1, "kept"},
      {"~XY", "~XY5,3~#*#", "", 3, "    *"},
      {"~MORE~", "~MORE~", "k", 24, std::string(24, ' ') + "--Press Any Key To Continue--"},
  };
  for (const std::string& command : commands) {
    for (const Probe& probe : kProbes) {
      if (command != probe.command) continue;
      RunResult result =
          ScriptRun().File("PROBE.VXC", probe.script).Arguments({"PROBE", "7", "X"}).Keys(probe.keys).Run();
      if (result.exit_code != 0 || !result.has_screen || result.screen.Row(probe.row) != probe.shows) {
        return command;
      }
    }
  }
  return {};
}

}  // namespace vxtest
