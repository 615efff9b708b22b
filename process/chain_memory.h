// What the two ways of sharing the chain's state (chain_memory.cpp with
// shared memory, chain_memory_browser.cpp through the page's host) take from
// chain.cpp: the program's own copy and where the state lives now.
#pragma once

#include "process/chain.h"

namespace chain_memory {

using chain::SharedState;

// The state of this program before it shares one, or when it cannot.
SharedState& PrivateState();

// From now on the state is `state`: this program's own (`owner`: it writes
// the screen dump) or its caller's, at `level` of the chain.
void Adopt(SharedState* state, bool owner, int level);

// The same state at another address, owner and level unchanged.
void Move(SharedState* state);

}  // namespace chain_memory
