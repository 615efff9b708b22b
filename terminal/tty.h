// The real terminal: its modes, its size, raw output and the signals that touch it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "os/os.h"

namespace keys {
class KeyDecoder;
}

namespace terminal {

// Set by the signal handlers; read and cleared by the console and the display.
extern os::SignalFlag g_break_requested;  // Ctrl-C
extern os::SignalFlag g_resized;          // the terminal changed size
extern os::SignalFlag g_continued;        // the job was stopped and continued, the terminal used by others

// The mode the first program of a chain found the terminal in; shared by the
// chain, so that a level started with raw input kept knows what to give back.
struct ChainMode {
  uint8_t saved;
  os::TerminalMode mode;
};

// Finds out what standard input and output are, saves the input's mode, sets
// raw input and installs the signal handlers. Called once at start-up. A
// program `handed_over` the terminal in raw input by the interpreter that
// started it gives back the chain's mode, not the raw one it finds.
void Setup(ChainMode* chain, bool handed_over);

// True while this program holds the terminal in raw input.
bool InRawMode();

bool InputIsTerminal();
bool OutputIsTerminal();

// Raw input: no echo, no line editing; Ctrl-C still raises SIGINT.
void EnterRawMode();
// Puts the terminal back in the mode this program found it in.
void RestoreMode();
// The same on the way out, except for a program handed the terminal in raw
// input whose interpreter still waits for it: that one takes it back as it is.
void RestoreModeOnExit();

// The terminal's character set: UTF-8, unless VELTRAX_TERMINAL_CHARSET says
// "cp437" (or "utf-8"), or, without it, the locale's character set (LC_ALL,
// LC_CTYPE, LANG) is IBM437 or CP437. Keys are read in the same set.
bool TerminalIsCodePage437();

// Terminal size in cells; 0 when unknown.
int Rows();
int Columns();
void RefreshSize();

// Writes all bytes to the terminal; false when the terminal cannot be written.
bool Write(const char* bytes, size_t length);

// Asks the terminal where its cursor is (ECMA-48 DSR 6, 8.3.35). Bytes typed
// meanwhile go to `typed` so that no key is lost. False when it does not answer.
bool QueryCursor(int* column, int* row, keys::KeyDecoder* typed);

// While this program waits for a program it started, Ctrl-C is the child's alone.
void IgnoreBreak(bool ignore);

// Whether a program started may draw on the terminal itself; false where
// every program started is a level of the chain, drawn from its state (the page).
bool OthersDrawOnTerminal();

// Restores the terminal from a signal handler: only async-signal-safe calls,
// and nothing read from memory another program shares.
void EmergencyRestore();
// Then the cursor where the window's was, when it is on the terminal.
void EmergencyPlaceCursor(int column, int row);

}  // namespace terminal
