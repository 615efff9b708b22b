// The terminal's window title: set, and the title the terminal had kept and
// given back. Written only when standard output is a terminal.
#pragma once

#include <string_view>

namespace title {

// The title `text` (xterm's OSC 2, ended by ST); a control character in it,
// which would end the sequence early, shows as "?".
void Show(std::string_view text);

// The terminal's own title saved on xterm's title stack, and given back.
void Keep();
void GiveBack();

}  // namespace title
