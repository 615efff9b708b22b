// The chain's state: where it lives, made sound, its levels and its dump.
// How it is shared with the programs a level starts is chain_memory.cpp's
// (shared memory) or chain_memory_browser.cpp's (the page's host).
#include "process/chain.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "os/cold_storage.h"
#include "os/os.h"
#include "process/chain_memory.h"
#include "process/lifecycle.h"
#include "screen/dump_writer.h"
#include "text/bounded_string.h"
#include "terminal/display.h"
#include "terminal/keyboard.h"

namespace chain {
namespace {

// The state of a program that has started no other yet, or that cannot have
// shared memory: creating the shared copy waits for the first program started,
// so a script that starts none never pays for it. On a page of its own, it
// costs the first level of a chain the fewest pages it can, wherever the
// linker puts it, and all it touched is given back once it is shared.
VELTRAX_COLD_STORAGE alignas(4096) SharedState g_private_state;
SharedState* g_state = &g_private_state;
bool g_owner = true;
const char* g_dump_path = nullptr;
int g_level = 1;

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
}

SharedState& State() { return *g_state; }

bool OwnsState() { return g_owner; }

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
  // Any other code was not written by a level ending the chain.
  if (!process::EndsTheChain(chain.quitting)) chain.quitting = 0;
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
  InitialiseState(g_private_state);
  Use(&g_private_state);
}

void WriteScreenDump() {
  if (!g_owner || g_dump_path == nullptr || *g_dump_path == '\0') return;
  VELTRAX_COLD_STORAGE static char buffer[screen::kDumpSize];
  int length = screen::FormatScreenDump(g_state->screen, buffer);
  int fd = os::OpenFile(g_dump_path, os::kWriteOnly | os::kCreate | os::kTruncate);
  if (fd < 0) return;
  os::WriteAll(fd, buffer, static_cast<size_t>(length));
  os::Close(fd);
}

}  // namespace chain

// The two ways of sharing the state reach this program's copy through these.
namespace chain_memory {

using chain::SharedState;

SharedState& PrivateState() { return chain::g_private_state; }

void Adopt(SharedState* state, bool owner, int level) {
  chain::g_dump_path = getenv("VELTRAX_SCREEN_DUMP");
  chain::g_owner = owner;
  chain::g_level = level;
  chain::Use(state);
}

void Move(SharedState* state) { chain::Use(state); }

}  // namespace chain_memory
