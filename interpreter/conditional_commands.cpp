// Conditional script calls: ~IF and ~IF NOT start a target script when a
// variable does not hold the comparison value.
#include "interpreter/arguments.h"
#include "interpreter/commands.h"
#include "interpreter/variables.h"
#include "text/bounded_string.h"

namespace interpreter {

ConditionParts ConditionArguments(std::string_view condition) {
  long equals = static_cast<long>(FindFirst(condition, '='));
  long less = static_cast<long>(FindFirst(condition, '<'));
  long greater = static_cast<long>(FindFirst(condition, '>'));
  ConditionParts parts{};
  parts.name = Substring(condition, 1, equals - 1);
  parts.value = Substring(condition, less + 1, greater - 4);
  parts.target = SubstringFrom(condition, greater + 2);
  size_t star = FindFirst(parts.value, '*');
  parts.has_reference = star > 0;
  if (parts.has_reference) parts.reference = SubstringFrom(parts.value, static_cast<long>(star) + 1);
  return parts;
}

namespace {

// A "*" in the value compares with the variable it names, else with the text after it.
void TestCondition(std::string_view condition) {
  ConditionParts parts = ConditionArguments(condition);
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
