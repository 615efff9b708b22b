// The keys of the terminal in use, from its compiled terminfo entry.
#pragma once

#include "text/keys.h"

namespace terminal {

// The keys of the terminal TERM names, read from its entry the first time
// they are asked for (the keyboard decoder's source); null when it has no
// entry. The entry is looked for in $TERMINFO, ~/.terminfo, each folder of
// $TERMINFO_DIRS, /etc/terminfo, /lib/terminfo and /usr/share/terminfo, as
// F/NAME or as HH/NAME (the first letter in hexadecimal).
const keys::TerminalKeys* OwnKeys();

// The next ask reads the entry again (a process that runs the interpreter
// more than once).
void ForgetOwnKeys();

}  // namespace terminal
