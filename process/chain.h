// The state every program of a chain shares: the screen, what the terminal
// shows, and the chain's own facts, each part with one writer (the console,
// the renderer, the chain's own steps).
#pragma once

#include <cstdint>

#include "screen/screen.h"
#include "terminal/recorder.h"
#include "terminal/render.h"
#include "terminal/tty.h"
#include "text/keys.h"

namespace chain {

// What only the chain's steps write: the hand-over from level to level, the
// terminal's mode and the line reads' state.
struct ChainState {
  int32_t handover_parent;       // an interpreter starting the next level with raw input kept, or 0
  terminal::ChainMode mode;      // the mode the chain found the terminal in
  uint8_t line_skip_armed;       // the last line read ended with CR: a LF right after it is skipped
  uint8_t sound_capture_started; // VELTRAX_SOUND_FILE was emptied by this chain: later tones append
  uint8_t cursor_reports_expected;  // answers to cursor queries that did not come in time
  uint8_t quitting;              // the exit code every level ends with as its program returns (the quit key, a guest gone), or 0
  uint16_t level;                // the level of the program that started the next one; the first is 1
  uint16_t pages;                // waits for the reader so far: the number of the recording's and the pages' last
  keys::Unread unread;           // keys typed ahead that one level read and the next one takes
};

// How deep a chain may go: a start beyond it fails, silently, as any failed
// start. Far above any presentation's need, far below what harms a machine
// (each level keeps a process of about 60 KiB); VELTRAX_DEPTH_LIMIT may lower it.
inline constexpr int kDepthLimit = 200;

// Lives in shared memory: written by whichever program of the chain is active.
struct SharedState {
  uint32_t magic;
  uint32_t layout_size;
  screen::Screen screen;
  terminal::Shadow shadow;
  ChainState chain;
  recorder::RecordingState recording;
};

inline constexpr uint32_t kStateMagic = 0x56785843u;  // "CXxV"

// A fresh state: a blank screen nothing has written, a terminal not known,
// this process as the chain's first.
void InitialiseState(SharedState& state);

// The state of this process: mapped from the caller's descriptor or created anew.
SharedState& State();

// Maps the state named by VELTRAX_CONSOLE_FD, or creates one of this process
// (blank screen in attribute 7, cursor at 1,1). Returns true when this process
// created the state.
bool AttachOrCreateState();

// Before a program is started: moves a state this process created into shared
// memory and names it in VELTRAX_CONSOLE_FD of the environment, once. Without
// shared memory the state stays private and the setting is removed.
void ShareState();

// A fresh state of this process's own, shared with no one and never dumped.
void CreateDetachedState();

// Unmaps a state attached from a caller and goes back to a detached one of
// this process's own (for a process that attaches more than once).
void ReleaseState();

// Every field as it must be, whatever another program of the chain left in
// the memory: done on attaching and after every started program.
void MakeStateSound(SharedState& state);

// This program's level in the chain, 1 for the first.
int Level();
// False when a program started now would go beyond the depth limit; else
// the chain's state says who starts it.
bool MayStartAnother();

// True when this process created the state and so owns the screen dump.
bool OwnsState();

// Writes the screen to the file named by VELTRAX_SCREEN_DUMP, when this process
// owns the state and the setting is present. Async-signal-safe.
void WriteScreenDump();

}  // namespace chain
