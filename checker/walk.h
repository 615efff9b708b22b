// What the checks of a token share with the walk over the script: where its
// findings go, the bytes they concern, and what the walk has met before them.
#pragma once

#include <cstdint>

#include "checker/checks.h"
#include "checker/message.h"

namespace checker {

struct Walk {
  FindingSink sink;
  uint32_t position;  // of the first byte a finding concerns: the token being checked, as a rule
  uint32_t end;       // just past its last byte
  bool output_open;   // a ~OPEN stood earlier in the text
};
extern Walk g_walk;

// A finding about the bytes from g_walk.position to g_walk.end.
void Warn(Rule rule, const Message& message);

}  // namespace checker
