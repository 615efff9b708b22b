// Tokens that match no command: the command most likely meant, and why the
// token misses it.
#pragma once

#include <string_view>

namespace checker {

// Warns about a command token for which no entry of the command table holds.
void DiagnoseUnknown(std::string_view token);

}  // namespace checker
