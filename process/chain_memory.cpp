// The chain's state in shared memory (memfd, VELTRAX_CONSOLE_FD): created by
// the first program when it starts another, mapped by every program it starts.
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "os/cold_storage.h"
#include "os/os.h"
#include "process/chain.h"
#include "process/chain_memory.h"
#include "process/child.h"
#include "text/bounded_string.h"

namespace chain {
namespace {

using chain_memory::Adopt;
using chain_memory::Move;
using chain_memory::PrivateState;

constexpr char kDescriptorSetting[] = "VELTRAX_CONSOLE_FD=";

bool g_share_tried = false;
char g_descriptor_setting[sizeof kDescriptorSetting + 16];

SharedState* MapDescriptor(int fd) {
  auto* state = static_cast<SharedState*>(os::MapShared(fd, sizeof(SharedState)));
  if (state == nullptr) return nullptr;
  if (state->magic != kStateMagic || state->layout_size != sizeof(SharedState)) {
    os::Unmap(state, sizeof(SharedState));
    return nullptr;
  }
  return state;
}

}  // namespace

bool AttachOrCreateState() {
  int inherited = ParseSettingNumber(getenv("VELTRAX_CONSOLE_FD"));
  if (inherited >= 0) {
    if (SharedState* state = MapDescriptor(inherited)) {
      MakeStateSound(*state);
      Adopt(state, false, state->chain.level + 1);
      return false;
    }
  }
  g_share_tried = false;
  InitialiseState(PrivateState());
  Adopt(&PrivateState(), true, 1);
  return true;
}

void ShareState() {
  if (!OwnsState() || g_share_tried) return;
  g_share_tried = true;
  // Kept open across exec on purpose: started programs map the same screen.
  int fd = -1;
  if (void* memory = os::CreateShared("veltrax-console", sizeof(SharedState), &fd)) {
    std::memcpy(memory, &PrivateState(), sizeof(SharedState));
    Move(static_cast<SharedState*>(memory));
    std::memcpy(g_descriptor_setting, kDescriptorSetting, sizeof kDescriptorSetting - 1);
    size_t length = sizeof kDescriptorSetting - 1;
    g_descriptor_setting[length + FormatDecimal(fd, g_descriptor_setting + length)] = '\0';
    process::PublishSettings({"VELTRAX_CONSOLE_FD"}, g_descriptor_setting);
    return;
  }
  // A stale setting must not lead a started program to another screen.
  process::PublishSettings({"VELTRAX_CONSOLE_FD"}, nullptr);
}

void ReleaseState() {
  if (&State() != &PrivateState()) os::Unmap(&State(), sizeof(SharedState));
  CreateDetachedState();
}

}  // namespace chain
