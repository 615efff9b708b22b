// File and printer output: ~OPEN, ~APPEND, ~PRINT.
#include "interpreter/commands.h"

namespace interpreter {

void OpenCommand(std::string_view, std::string_view) {}

void AppendCommand(std::string_view, std::string_view) {}

void PrintCommand(std::string_view, std::string_view) {}

}  // namespace interpreter
