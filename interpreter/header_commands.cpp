// Halt, history and header commands.
#include "interpreter/commands.h"

namespace interpreter {

void ProgramCommand(std::string_view, std::string_view) {}

void AuthorCommand(std::string_view, std::string_view) {}

void HistoryCommand(std::string_view, std::string_view) {}

void HaltCommand(std::string_view, std::string_view) {}

}  // namespace interpreter
