// The 26 script variables A to Z and the one rule that names them.
#pragma once

#include <string_view>

#include "text/bounded_string.h"

namespace interpreter {

using Variable = BoundedString<255>;

// Entry 0 is A, entry 25 is Z; all empty when the process starts.
extern Variable VariableTable[26];

// The variable a name stands for: exactly one letter, either case; anything
// else names none (nullptr).
Variable* ResolveVariable(std::string_view name);

}  // namespace interpreter
