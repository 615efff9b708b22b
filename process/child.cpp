// Starting and reaping the child a program waits for, and the environment it
// inherits, built without the heap (setenv allocates).
#include "process/child.h"

#include <cstring>

#include "os/cold_storage.h"
#include "process/lifecycle.h"

namespace process {
namespace {

constexpr size_t kEnvironmentCapacity = 4096;  // settings handed to started programs, ours included

VELTRAX_COLD_STORAGE char* g_environment[kEnvironmentCapacity];

bool Names(const char* setting, std::string_view name) {
  return std::strncmp(setting, name.data(), name.size()) == 0 && setting[name.size()] == '=';
}

bool Removed(const char* setting, std::initializer_list<std::string_view> removed) {
  for (std::string_view name : removed) {
    if (Names(setting, name)) return true;
  }
  return false;
}

}  // namespace

int StartChild(const os::Start& start, os::Pid* child) {
  os::BlockFatalSignals();
  int started = os::Spawn(start, child);
  if (started == 0) ChildStarted(*child);
  os::UnblockFatalSignals();
  return started;
}

os::ChildEnd ReapChild(os::Pid child) {
  os::ChildEnd end = os::WaitForChild(child);
  ChildEnded();
  return end;
}

void PublishSettings(std::initializer_list<std::string_view> removed, char* added) {
  char** inherited = os::Environment();
  size_t count = 0;
  for (char** entry = inherited; *entry != nullptr; ++entry) ++count;
  if (count + 2 > kEnvironmentCapacity) {
    // An environment this large goes the ordinary way, heap and all.
    char name[64];
    for (std::string_view each : removed) {
      if (each.size() >= sizeof name) continue;
      std::memcpy(name, each.data(), each.size());
      name[each.size()] = '\0';
      os::RemoveSetting(name);
    }
    if (const char* equals = added != nullptr ? std::strchr(added, '=') : nullptr) {
      size_t length = static_cast<size_t>(equals - added);
      if (length < sizeof name) {
        std::memcpy(name, added, length);
        name[length] = '\0';
        os::SetSetting(name, equals + 1);
      }
    }
    return;
  }
  // The array may be the one in use: kept settings move only towards its start.
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!Removed(inherited[i], removed)) g_environment[kept++] = inherited[i];
  }
  if (added != nullptr) g_environment[kept++] = added;
  g_environment[kept] = nullptr;
  os::UseEnvironment(g_environment);
}

}  // namespace process
