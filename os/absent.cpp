// What a system answers that has no terminal modes, no signals of its own, no
// watched folder, no helper process, no shared library and no PC speaker:
// the page's (browser.cpp), where a Ctrl-C reaches a level only through its
// waits, and the fuzz targets' (fuzzing.cpp), whose fuzzer keeps its own
// handlers and whose input is never a terminal.
#include <errno.h>
#include <unistd.h>

#include "os/os.h"

namespace os {

bool SaveTerminalMode(int, TerminalMode*) {
  errno = ENOTTY;
  return false;
}
bool SetTerminalMode(int, const TerminalMode&) {
  errno = ENOTTY;
  return false;
}
bool SetRawInput(int, const TerminalMode&) {
  errno = ENOTTY;
  return false;
}

void CatchTerminalSignals(SignalFlag*, SignalFlag*, SignalFlag*) {}
void IgnoreInterrupts() {}
void CatchInterrupts() {}
void HoldTerminalSignals() {}
void ReleaseTerminalSignals() {}
void CatchFatalSignals(FatalHandler) {}
void BlockFatalSignals() {}
void UnblockFatalSignals() {}
void DieBy(int signal_number) { Exit(128 + signal_number); }

int WatchFolder(const char*) {
  errno = ENOSYS;
  return -1;
}
void TakeSaves(int, SaveVisitor, void*) {}

int ChildEndNotice(Pid) {
  errno = ENOSYS;
  return -1;
}
void AskToEnd(Pid) {}
void EndChild(Pid, int, int) {}

Pid Fork() {
  errno = EAGAIN;
  return -1;
}
void ExecuteInstead(const char*, char* const[]) { errno = ENOSYS; }
Pid StartHelper(const char*, char* const*, const int*, int) {
  errno = ENOSYS;
  return -1;
}
bool SettleAsHelper(Pid, int) {
  errno = ENOSYS;
  return false;
}

void* LoadLibrary(const char*) {
  errno = ENOSYS;
  return nullptr;
}
void* FindSymbol(void*, const char*) { return nullptr; }

int OpenSpeaker() {
  errno = ENOENT;
  return -1;
}
bool SoundSpeaker(int, uint16_t) {
  errno = EBADF;
  return false;
}

}  // namespace os
