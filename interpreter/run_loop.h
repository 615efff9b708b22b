// The one forward pass over the loaded script.
#pragma once

#include <cstdint>

#include "language/tokens.h"

namespace interpreter {

extern uint16_t ScriptPosition;       // byte being scanned
extern language::Token CurrentToken;  // the token being executed

// Walks the loaded script once, writing literal text and dispatching every token.
void RunScript();

}  // namespace interpreter
