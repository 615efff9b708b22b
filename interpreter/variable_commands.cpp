// The 26 script variables: ~SET, ~GET, ~USE.
#include "interpreter/commands.h"
#include "interpreter/variables.h"
#include "language/arguments.h"
#include "os/cold_storage.h"
#include "process/console.h"
#include "process/pages.h"

namespace interpreter {

VELTRAX_COLD_STORAGE Variable VariableTable[language::kVariableCount];

Variable* ResolveVariable(std::string_view name) {
  int index = language::VariableIndex(name);
  return index < 0 ? nullptr : &VariableTable[index];
}

void SetCommand(std::string_view, std::string_view argument) {
  language::SetParts parts = language::SetArguments(argument);
  Variable* variable = ResolveVariable(parts.name);
  if (variable == nullptr) return;
  variable->Assign(parts.value);
}

void GetCommand(std::string_view, std::string_view argument) {
  Variable* variable = ResolveVariable(argument);
  if (variable == nullptr) return;
  pages::BeginReaderWait(replay::Answer::kLine);
  console::ReadInputLine(*variable);
  pages::EndReaderWait();
}

void UseCommand(std::string_view, std::string_view argument) {
  Variable* variable = ResolveVariable(argument);
  if (variable == nullptr) return;
  console::WriteText(*variable);
  console::WriteNewLine();
}

}  // namespace interpreter
