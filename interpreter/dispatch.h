// The actions of the command table's rows and the dispatcher that tries all of
// them for every token.
#pragma once

#include <string_view>

namespace interpreter {

using Action = void (*)(std::string_view token, std::string_view argument);

// Runs every entry whose test holds, in table order; no early return.
void DispatchToken(std::string_view token);

}  // namespace interpreter
