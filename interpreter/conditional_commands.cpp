// Conditional script calls: ~IF and ~IF NOT.
#include "interpreter/commands.h"

namespace interpreter {

void IfNotCommand(std::string_view, std::string_view) {}

void IfCommand(std::string_view, std::string_view) {}

}  // namespace interpreter
