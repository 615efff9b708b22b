// Conditional script calls: ~IF and ~IF NOT start a target script when a
// variable does not hold the comparison value.
#include "interpreter/commands.h"
#include "interpreter/variables.h"
#include "language/arguments.h"
#include "text/bounded_string.h"

namespace interpreter {
namespace {

// A "*" in the value compares with the variable it names, else with the text after it.
void TestCondition(std::string_view condition) {
  language::ConditionParts parts = language::ConditionArguments(condition);
  BoundedString<255> value = parts.value;
  if (parts.has_reference) {
    const Variable* referenced = ResolveVariable(parts.reference);
    value = referenced != nullptr ? referenced->View() : parts.reference.View();
  }
  const Variable* variable = ResolveVariable(parts.name);
  if (variable == nullptr) return;
  if (variable->View() != value.View()) RunSubScript(parts.target);
}

}  // namespace

void IfNotCommand(std::string_view, std::string_view argument) { TestCondition(argument); }

void IfCommand(std::string_view, std::string_view argument) { TestCondition(argument); }

}  // namespace interpreter
