// The chain's state in shared memory (memfd, VELTRAX_CONSOLE_FD): created by
// the first program when it starts another, mapped by every program it starts.
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "os/cold_storage.h"
#include "os/os.h"
#include "process/chain.h"
#include "process/chain_memory.h"
#include "text/bounded_string.h"

extern char** environ;

namespace chain {
namespace {

using chain_memory::Adopt;
using chain_memory::Move;
using chain_memory::PrivateState;

constexpr char kDescriptorSetting[] = "VELTRAX_CONSOLE_FD=";
constexpr size_t kEnvironmentCapacity = 4096;  // settings handed to started programs, ours included

bool g_share_tried = false;

// The environment of started programs: the inherited settings and ours, built
// without the heap (setenv allocates).
VELTRAX_COLD_STORAGE char* g_environment[kEnvironmentCapacity];
char g_descriptor_setting[sizeof kDescriptorSetting + 16];

bool IsDescriptorSetting(const char* setting) {
  return std::strncmp(setting, kDescriptorSetting, sizeof kDescriptorSetting - 1) == 0;
}

// Makes `setting` (or none) the only VELTRAX_CONSOLE_FD of the environment.
void PublishDescriptor(char* setting) {
  size_t count = 0;
  for (char** entry = environ; *entry != nullptr; ++entry) ++count;
  if (count + 2 > kEnvironmentCapacity) {
    // An environment this large goes the ordinary way, heap and all.
    unsetenv("VELTRAX_CONSOLE_FD");
    if (setting != nullptr) setenv("VELTRAX_CONSOLE_FD", setting + sizeof kDescriptorSetting - 1, 1);
    return;
  }
  size_t kept = 0;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!IsDescriptorSetting(*entry)) g_environment[kept++] = *entry;
  }
  if (setting != nullptr) g_environment[kept++] = setting;
  g_environment[kept] = nullptr;
  environ = g_environment;
}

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
    PublishDescriptor(g_descriptor_setting);
    return;
  }
  // A stale setting must not lead a started program to another screen.
  PublishDescriptor(nullptr);
}

void ReleaseState() {
  if (&State() != &PrivateState()) os::Unmap(&State(), sizeof(SharedState));
  CreateDetachedState();
}

}  // namespace chain
