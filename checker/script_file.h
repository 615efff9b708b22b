// One script file checked as veltrax loads it: named as veltrax's first word
// names it, loaded, and its findings handed on; for vxcheck and for the
// watch's title alike.
#pragma once

#include "checker/checks.h"

namespace checker {

// A finding of the script `script`, named as findings name it (its path as resolved).
using ScriptFindingSink = void (*)(const char* script, const Finding& finding);

struct ScriptCheck {
  bool checked;        // read and walked; else `reason` says why not
  bool home_kept;      // the working directory is `home_fd`'s again afterwards
  const char* script;  // the name it is shown under: its path as resolved, or the name as given
  const char* reason;
};

// Checks the script `name` (".VXC" added when its last part has none, any
// letter case). Scripts and programs it starts are looked up from its own
// folder, which is the working directory while it is checked; `home_fd`'s
// folder is the working directory again after.
ScriptCheck CheckScriptFile(const char* name, int home_fd, ScriptFindingSink sink);

}  // namespace checker
