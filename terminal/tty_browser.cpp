// The page as the terminal: always 80 x 25, keys typed into it, no modes to
// set; what it shows is drawn by the page from the screen itself
// (display_browser.cpp), so no byte of a frame is written.
#include "terminal/tty.h"

namespace terminal {

os::SignalFlag g_break_requested = 0;
os::SignalFlag g_resized = 0;
os::SignalFlag g_continued = 0;

void Setup(ChainMode*, bool) {}

bool InRawMode() { return true; }

bool InputIsTerminal() { return true; }
bool OutputIsTerminal() { return true; }

void EnterRawMode() {}
void RestoreMode() {}
void RestoreModeOnExit() {}

// Typed characters reach the program as UTF-8, as an xterm sends them.
bool TerminalIsCodePage437() { return false; }

int Rows() { return 25; }
int Columns() { return 80; }
void RefreshSize() {}

bool Write(const char*, size_t) { return true; }

// The page's screen starts where a new screen does: at 1,1.
bool QueryCursor(int*, int*, keys::KeyDecoder*) { return false; }

// The host hands a Ctrl-C only to the level it runs, so a waiting caller
// never sees one; its own is forgotten once its child has ended.
void IgnoreBreak(bool ignore) {
  if (!ignore) g_break_requested = 0;
}

// Every program the page starts is a level of the chain, drawn from its state.
bool OthersDrawOnTerminal() { return false; }

void EmergencyRestore() {}
void EmergencyPlaceCursor(int, int) {}

}  // namespace terminal
