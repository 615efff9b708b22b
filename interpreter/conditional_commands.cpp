// Conditional script calls: ~IF and ~IF NOT start a target script when a
// variable does not hold the comparison value.
#include "interpreter/commands.h"
#include "interpreter/variables.h"
#include "platform/bounded_string.h"

namespace interpreter {
namespace {

// The condition is name, "=", "<", value, ">", one separator, target; the
// positions of the first "=", "<" and ">" decide every part, as written.
void TestCondition(std::string_view condition) {
  long equals = static_cast<long>(FindFirst(condition, '='));
  long less = static_cast<long>(FindFirst(condition, '<'));
  long greater = static_cast<long>(FindFirst(condition, '>'));

  BoundedString<255> name(Substring(condition, 1, equals - 1));
  BoundedString<255> value(Substring(condition, less + 1, greater - 4));
  BoundedString<255> target(SubstringFrom(condition, greater + 2));

  size_t star = FindFirst(value, '*');
  if (star > 0) {
    BoundedString<255> reference(SubstringFrom(value, static_cast<long>(star) + 1));
    const Variable* referenced = ResolveVariable(reference);
    value = referenced != nullptr ? referenced->View() : reference.View();
  }

  const Variable* variable = ResolveVariable(name);
  if (variable == nullptr) return;
  if (variable->View() != value.View()) RunSubScript(target);
}

}  // namespace

void IfNotCommand(std::string_view, std::string_view argument) { TestCondition(argument); }

void IfCommand(std::string_view, std::string_view argument) { TestCondition(argument); }

}  // namespace interpreter
