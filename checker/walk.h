// What the checks of a token share with the walk over the script: where its
// warnings go, and what the walk has met before it.
#pragma once

#include <cstdint>

#include "checker/checks.h"
#include "checker/message.h"

namespace checker {

struct Walk {
  WarningSink sink;
  uint32_t position;  // of the token being checked
  bool output_open;   // a ~OPEN stood earlier in the text
};
extern Walk g_walk;

// A warning about the token being checked.
void Warn(const Message& message);

}  // namespace checker
