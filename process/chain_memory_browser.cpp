// The chain's state in the page: every level is an instance of its own
// memory, and only the innermost runs, so the host copies the state from
// where a level keeps it into the next level at a start, and back when that
// level has ended.
#include "os/page_host.h"
#include "process/chain.h"
#include "process/chain_memory.h"

namespace chain {

bool AttachOrCreateState() {
  SharedState& state = chain_memory::PrivateState();
  bool inherited = page_host::InheritState(&state, sizeof state) == 1 && state.magic == kStateMagic &&
                   state.layout_size == sizeof state;
  if (inherited) {
    MakeStateSound(state);
    chain_memory::Adopt(&state, false, state.chain.level + 1);
  } else {
    InitialiseState(state);
    chain_memory::Adopt(&state, true, 1);
  }
  page_host::StateAt(&state, sizeof state);
  return !inherited;
}

// The state never moves: the host takes it from where StateAt said.
void ShareState() {}

void ReleaseState() { CreateDetachedState(); }

}  // namespace chain
