// vxcheck's findings in the scripts saved, told in the terminal's title.
#pragma once

#include <string_view>

#include "watcher/saves.h"

namespace watcher {

// The warnings vxcheck's checks find in the scripts among `names` (files of
// `folder`): those ending in ".VXC" in any case, and `script`, the script
// watched. -1 when none of them is a script.
long CountFindings(const char* folder, std::string_view script, const FileName* names, int count);

// "Veltrax: SCRIPT watched" at the start, "Veltrax: SCRIPT reloaded HH:MM:SS"
// after a save, and ", N vxcheck findings" when scripts were checked
// (`findings` not -1).
void ShowTitle(std::string_view script, bool reloaded, long findings);

}  // namespace watcher
