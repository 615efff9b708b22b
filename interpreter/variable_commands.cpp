// The 26 script variables: ~SET, ~GET, ~USE.
#include "interpreter/commands.h"
#include "interpreter/variables.h"
#include "platform/console.h"

namespace interpreter {

Variable VariableTable[26];

Variable* ResolveVariable(std::string_view name) {
  if (name.size() != 1) return nullptr;
  uint8_t letter = UpperCaseLetter(ByteAt(name, 0));
  if (letter < 'A' || letter > 'Z') return nullptr;
  return &VariableTable[letter - 'A'];
}

// Name, "=", value: the value is everything after the first "=", as written.
void SetCommand(std::string_view, std::string_view argument) {
  size_t equals = FindFirst(argument, '=');
  Variable* variable = ResolveVariable(equals == 0 ? std::string_view{} : argument.substr(0, equals - 1));
  if (variable == nullptr) return;
  variable->Assign(argument.substr(equals));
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
