// The 26 script variables A to Z.
#pragma once

#include <string_view>

#include "language/arguments.h"
#include "text/bounded_string.h"

namespace interpreter {

using Variable = BoundedString<255>;

// Entry 0 is A, entry 25 is Z; all empty when the process starts.
extern Variable VariableTable[language::kVariableCount];

// The variable a name stands for by language::VariableIndex; nullptr for none.
Variable* ResolveVariable(std::string_view name);

}  // namespace interpreter
