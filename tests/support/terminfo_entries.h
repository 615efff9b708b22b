// The terminfo entries installed on this machine, for the tests of the keys:
// where each is, its keys as the product reads them, and each key as ncurses
// itself gives it.
#pragma once

#include <optional>
#include <string>

#include "text/keys.h"

namespace vxtest {

// The key capabilities the product reads, each with its PC scan code, in the
// order in which one string named twice keeps the first key.
struct KeyCapability {
  const char* name;  // as tput names it: "kf1", "kcbt"
  int scan_code;
};
extern const KeyCapability kKeyCapabilities[23];

// The compiled entry of terminal `name` in /etc/terminfo, /lib/terminfo or
// /usr/share/terminfo: its path, or "" when none is installed.
std::string InstalledEntry(const std::string& name);

// The keys of the compiled entry at `path`, as the product reads them; false
// when it is no entry.
bool ReadEntryKeys(const std::string& path, keys::TerminalKeys* out);

// Capability `capability` of terminal `name` as ncurses' tput gives it, or
// nothing when the entry does not define it.
std::optional<std::string> TputString(const std::string& name, const std::string& capability);

}  // namespace vxtest
