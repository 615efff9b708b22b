// Creating, sharing and dumping the chain's state.
#include "process/chain.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "os/memory.h"
#include "os/shared_memory.h"
#include "screen/screen_dump.h"
#include "terminal/display.h"
#include "terminal/keyboard.h"
#include "text/bounded_string.h"

extern char** environ;

namespace console {
namespace {

constexpr char kDescriptorSetting[] = "VELTRAX_CONSOLE_FD=";
constexpr size_t kEnvironmentCapacity = 4096;  // settings handed to started programs, ours included

// The state of a program that has started no other yet, or that cannot have
// shared memory: creating the shared copy waits for the first program started,
// so a script that starts none never pays for it.
VELTRAX_COLD_STORAGE SharedState g_private_state;
SharedState* g_state = &g_private_state;
bool g_owner = true;
bool g_share_tried = false;
const char* g_dump_path = nullptr;
int g_level = 1;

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
    munmap(state, sizeof(SharedState));
    return nullptr;
  }
  return state;
}

// Every screen change through the display follows the state where it lives.
void Use(SharedState* state) {
  g_state = state;
  display::Attach(&state->screen, &state->shadow);
  keyboard::Decoder().ExpectCursorReports(&state->chain.cursor_reports_expected);
  recorder::Attach(&state->recording);
}

}  // namespace

static_assert(sizeof(SharedState) - offsetof(SharedState, recording.shadow) <
                  sizeof(terminal::Shadow) + alignof(SharedState),
              "the recorder's shadow is the state's last field");

void InitialiseState(SharedState& state) {
  // The recorder's shadow, last, is set when a recording starts: a run that
  // records nothing never touches its pages.
  std::memset(&state, 0, offsetof(SharedState, recording.shadow));
  state.magic = kStateMagic;
  state.layout_size = sizeof(SharedState);
  screen::Initialise(state.screen);
  terminal::InitialiseShadow(state.shadow);
  state.chain.creator_pid = static_cast<int32_t>(getpid());
}

SharedState& State() { return *g_state; }

bool OwnsState() { return g_owner; }

bool AttachOrCreateState() {
  g_dump_path = getenv("VELTRAX_SCREEN_DUMP");
  int inherited = ParseSettingNumber(getenv("VELTRAX_CONSOLE_FD"));
  if (inherited >= 0) {
    if (SharedState* state = MapDescriptor(inherited)) {
      MakeStateSound(*state);
      Use(state);
      g_owner = false;
      g_level = state->chain.level + 1;
      return false;
    }
  }
  g_owner = true;
  g_share_tried = false;
  g_level = 1;
  InitialiseState(g_private_state);
  Use(&g_private_state);
  return true;
}

void ShareState() {
  if (!g_owner || g_share_tried) return;
  g_share_tried = true;
  // Kept open across exec on purpose: started programs map the same screen.
  int fd = -1;
  if (void* memory = os::CreateShared("veltrax-console", sizeof(SharedState), &fd)) {
    std::memcpy(memory, &g_private_state, sizeof(SharedState));
    Use(static_cast<SharedState*>(memory));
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
  if (g_state != &g_private_state) munmap(g_state, sizeof(SharedState));
  CreateDetachedState();
}

void MakeStateSound(SharedState& state) {
  state.magic = kStateMagic;
  state.layout_size = sizeof(SharedState);
  screen::MakeSound(state.screen);
  terminal::Shadow& shadow = state.shadow;
  if (shadow.cursor_column < 0 || shadow.cursor_row < 0) shadow.cursor_column = 0;
  if (!(shadow.sgr == terminal::kDefaultSgr || (shadow.sgr >= -1 && shadow.sgr <= 0xFF))) {
    shadow.sgr = terminal::kUnknownSgr;
  }
  shadow.scroll_region_set = shadow.scroll_region_set != 0;
  if (shadow.view_top < 0 || shadow.view_top >= screen::kRows) shadow.view_top = 0;
  shadow.repaint = shadow.repaint != 0;
  ChainState& chain = state.chain;
  chain.mode.saved = chain.mode.saved != 0;
  chain.line_skip_armed = chain.line_skip_armed != 0;
  chain.sound_capture_started = chain.sound_capture_started != 0;
  if (chain.level > kDepthLimit) chain.level = kDepthLimit;
  if (chain.unread.key_count > keys::Unread::kKeyCapacity) chain.unread.key_count = 0;
  if (chain.unread.byte_count > keys::Unread::kByteCapacity) chain.unread.byte_count = 0;
}

int Level() { return g_level; }

bool MayStartAnother() {
  int limit = kDepthLimit;
  if (const char* setting = getenv("VELTRAX_DEPTH_LIMIT")) {
    int value = ParseSettingNumber(setting);
    if (value >= 1 && value < limit) limit = value;
  }
  if (g_level >= limit) return false;
  g_state->chain.level = static_cast<uint16_t>(g_level);
  return true;
}

void CreateDetachedState() {
  g_owner = false;
  g_share_tried = true;
  InitialiseState(g_private_state);
  Use(&g_private_state);
}

void WriteScreenDump() {
  if (!g_owner || g_dump_path == nullptr || *g_dump_path == '\0') return;
  VELTRAX_COLD_STORAGE static char buffer[screen::kDumpSize];
  int length = screen::FormatScreenDump(g_state->screen, buffer);
  int fd = open(g_dump_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return;
  int written = 0;
  while (written < length) {
    ssize_t count = write(fd, buffer + written, static_cast<size_t>(length - written));
    if (count <= 0) break;
    written += static_cast<int>(count);
  }
  close(fd);
}

}  // namespace console
