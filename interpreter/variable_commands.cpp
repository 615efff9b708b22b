// The 26 script variables: ~SET, ~GET, ~USE.
#include "interpreter/arguments.h"
#include "interpreter/commands.h"
#include "interpreter/variables.h"
#include "os/memory.h"
#include "process/console.h"

namespace interpreter {

VELTRAX_COLD_STORAGE Variable VariableTable[26];

Variable* ResolveVariable(std::string_view name) {
  if (name.size() != 1) return nullptr;
  uint8_t letter = UpperCaseLetter(ByteAt(name, 0));
  if (letter < 'A' || letter > 'Z') return nullptr;
  return &VariableTable[letter - 'A'];
}

// The value is everything after the first "=", exactly as written.
SetParts SetArguments(std::string_view argument) {
  size_t equals = FindFirst(argument, '=');
  if (equals == 0) return SetParts{false, {}, {}};
  return SetParts{true, argument.substr(0, equals - 1), argument.substr(equals)};
}

void SetCommand(std::string_view, std::string_view argument) {
  SetParts parts = SetArguments(argument);
  Variable* variable = ResolveVariable(parts.name);
  if (variable == nullptr) return;
  variable->Assign(parts.value);
}

void GetCommand(std::string_view, std::string_view argument) {
  Variable* variable = ResolveVariable(argument);
  if (variable == nullptr) return;
  console::ReadInputLine(*variable);
}

void UseCommand(std::string_view, std::string_view argument) {
  Variable* variable = ResolveVariable(argument);
  if (variable == nullptr) return;
  console::WriteText(*variable);
  console::WriteNewLine();
}

}  // namespace interpreter
