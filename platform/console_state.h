// The video buffer shared by every program of a chain, and what the terminal shows.
#pragma once

#include <cstdint>

#include "platform/terminal.h"
#include "screen/screen.h"

namespace console {

using screen::Cell;
using screen::kColumns;
using screen::kRows;

// A shadow cell whose terminal content is not known.
inline constexpr uint32_t kUnknownShadow = 0xFFFFFFFFu;
// A terminal whose colours are the ones it had before any program ran.
inline constexpr int32_t kDefaultSgr = 0x10000;
inline constexpr int32_t kUnknownSgr = -1;

// Lives in shared memory: written by whichever program of the chain is active.
struct SharedState {
  uint32_t magic;
  uint32_t layout_size;
  int32_t creator_pid;                 // the program that writes the screen dump
  Cell cells[kRows][kColumns];         // the model: what the window holds
  uint8_t pristine[kRows][kColumns];   // 1 where nothing was written: the terminal's own text shows
  uint8_t cursor_column;               // 1..80
  uint8_t cursor_row;                  // 1..25
  uint32_t shadow[kRows][kColumns];    // what the terminal shows, or kUnknownShadow
  int16_t terminal_column;             // terminal cursor, 1-based; 0 when not known
  int16_t terminal_row;
  int32_t terminal_sgr;                // attribute the terminal draws in, kDefaultSgr or kUnknownSgr
  uint16_t pending_scroll;             // window scrolls not yet sent to the terminal
  uint16_t pending_bells;
  uint8_t scroll_region_set;
  uint8_t line_skip_armed;             // the last line read ended with CR: a LF right after it is skipped
  uint8_t repaint_all;                 // the terminal changed size: every cell is drawn again
  uint8_t sound_capture_started;       // VELTRAX_SOUND_FILE was emptied by this chain: later tones append
  int32_t handover_parent;             // an interpreter starting the next level with raw input kept, or 0
  terminal::ChainMode chain_mode;      // the mode the chain found the terminal in
};

inline constexpr uint32_t kStateMagic = 0x56785843u;  // "CXxV"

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

// True when this process created the state and so owns the screen dump.
bool OwnsState();

// Writes the screen to the file named by VELTRAX_SCREEN_DUMP, when this process
// owns the state and the setting is present. Async-signal-safe.
void WriteScreenDump();

// Formats the dump into `out` (at least kDumpSize bytes); returns its length.
inline constexpr int kDumpSize = kRows * (kColumns * 3 + 1) + kRows * (kColumns * 2 + 1) + 32;
int FormatScreenDump(const SharedState& state, char* out);

}  // namespace console
