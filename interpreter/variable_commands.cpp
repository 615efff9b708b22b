// The 26 script variables: ~SET, ~GET, ~USE.
#include "interpreter/commands.h"

namespace interpreter {

void SetCommand(std::string_view, std::string_view) {}

void GetCommand(std::string_view, std::string_view) {}

void UseCommand(std::string_view, std::string_view) {}

}  // namespace interpreter
