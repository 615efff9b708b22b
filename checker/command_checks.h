// The checks of a command token, one for each row of the command table.
#pragma once

#include <string_view>

namespace checker {

// Checks the token by every entry whose test holds, in table order, as the
// dispatcher runs them; false when none holds.
bool CheckCommandToken(std::string_view token);

}  // namespace checker
