// Terminal modes, size, output and the cursor query.
#include "terminal/tty.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "os/os.h"
#include "terminal/render.h"
#include "text/bounded_string.h"
#include "text/keys.h"

namespace terminal {

os::SignalFlag g_break_requested = 0;
os::SignalFlag g_resized = 0;
os::SignalFlag g_continued = 0;

namespace {

bool g_input_terminal = false;
bool g_output_terminal = false;
bool g_mode_saved = false;
bool g_raw = false;
os::TerminalMode g_saved_mode;
os::Pid g_handed_over_by = 0;  // the interpreter that kept raw input for this program
int g_rows = 0;
int g_columns = 0;

}  // namespace

bool TerminalIsCodePage437() {
  const char* setting = getenv("VELTRAX_TERMINAL_CHARSET");
  if (setting != nullptr && *setting != '\0') {
    return SameIgnoringCase(setting, "cp437") || SameIgnoringCase(setting, "ibm437");
  }
  // The first of these that is set names the locale, as the C library takes it.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* locale = getenv(name);
    if (locale == nullptr || *locale == '\0') continue;
    return HoldsIgnoringCase(locale, "IBM437") || HoldsIgnoringCase(locale, "CP437") ||
           HoldsIgnoringCase(locale, "IBM-437");
  }
  return false;
}

bool InputIsTerminal() { return g_input_terminal; }
bool OutputIsTerminal() { return g_output_terminal; }
int Rows() { return g_rows; }
int Columns() { return g_columns; }

void RefreshSize() {
  if (g_output_terminal && !os::TerminalSize(os::kStandardOutput, &g_rows, &g_columns)) {
    g_rows = 25;
    g_columns = 80;
  }
}

void Setup(ChainMode* chain, bool handed_over) {
  g_input_terminal = os::IsTerminal(os::kStandardInput);
  g_output_terminal = os::IsTerminal(os::kStandardOutput);
  // A vanished reader is a failed write, reported where it happens.
  os::CatchTerminalSignals(&g_break_requested, &g_resized, &g_continued);
  if (g_input_terminal && handed_over && chain->saved) {
    g_saved_mode = chain->mode;
    g_mode_saved = true;
    g_raw = true;  // as the caller left it
    g_handed_over_by = os::ParentId();
  } else if (g_input_terminal && os::SaveTerminalMode(os::kStandardInput, &g_saved_mode)) {
    g_mode_saved = true;
    if (!chain->saved) {
      chain->mode = g_saved_mode;
      chain->saved = 1;
    }
  }
  RefreshSize();
  EnterRawMode();
}

bool InRawMode() { return g_raw; }

void EnterRawMode() {
  if (g_mode_saved && os::SetRawInput(os::kStandardInput, g_saved_mode)) g_raw = true;
}

void RestoreMode() {
  if (g_mode_saved && g_raw) {
    os::SetTerminalMode(os::kStandardInput, g_saved_mode);
    g_raw = false;
  }
}

void RestoreModeOnExit() {
  // Given back in cooked mode, keys typed before the caller set raw input
  // again would be echoed by the terminal itself.
  if (g_handed_over_by != 0 && os::ParentId() == g_handed_over_by) {
    g_raw = false;
    return;
  }
  RestoreMode();
}

void IgnoreBreak(bool ignore) {
  if (ignore) {
    os::IgnoreInterrupts();
  } else {
    os::CatchInterrupts();
    g_break_requested = 0;
  }
}

bool OthersDrawOnTerminal() { return true; }

bool Write(const char* bytes, size_t length) { return os::WriteAll(os::kStandardOutput, bytes, length); }

void EmergencyRestore() {
  if (g_output_terminal) {
    // CAN (ECMA-48 8.3.6) first: the signal may have cut a sequence short.
    char sequence[64] = "\x18";
    size_t length = 1 + FormatRestoreSequence(sequence + 1, 0, 0);
    os::WriteAll(os::kStandardOutput, sequence, length);
  }
  if (g_mode_saved) os::SetTerminalMode(os::kStandardInput, g_saved_mode);
}

void EmergencyPlaceCursor(int column, int row) {
  if (!g_output_terminal || column < 1 || row < 1 || row > g_rows || column > g_columns) return;
  char sequence[64];
  size_t length = FormatRestoreSequence(sequence, column, row);
  os::WriteAll(os::kStandardOutput, sequence, length);
}

bool QueryCursor(int* column, int* row, keys::KeyDecoder* typed) {
  if (!g_input_terminal || !g_output_terminal || !g_raw) return false;
  if (!Write("\x1b[6n", 4)) return false;
  // The answer is CSI row ; column R (ECMA-48 CPR, 8.3.14).
  uint8_t answer[32];
  int length = 0;
  int64_t deadline = os::NowMs() + 250;
  while (true) {
    int64_t left = deadline - os::NowMs();
    if (left <= 0) break;
    os::PollEntry input = {os::kStandardInput, false};
    int ready = os::Poll(&input, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    uint8_t byte;
    if (os::Read(os::kStandardInput, &byte, 1) != 1) break;
    if (length == 0 && byte != 0x1B) {
      typed->Feed(byte, os::NowMs());
      continue;
    }
    answer[length++] = byte;
    bool in_answer = length == 1 || (length == 2 && byte == '[') ||
                     (length > 2 && ((byte >= '0' && byte <= '9') || byte == ';' || byte == 'R'));
    if (!in_answer || length == static_cast<int>(sizeof answer)) {
      for (int i = 0; i < length; ++i) typed->Feed(answer[i], os::NowMs());
      length = 0;
      continue;
    }
    if (byte == 'R') {
      int values[2] = {0, 0};
      int which = 0;
      for (int i = 2; i < length - 1; ++i) {
        if (answer[i] == ';') {
          if (++which > 1) break;
        } else if (values[which] < 100000) {
          values[which] = values[which] * 10 + (answer[i] - '0');
        }
      }
      if (which == 1 && values[0] > 0 && values[1] > 0) {
        *row = values[0];
        *column = values[1];
        return true;
      }
      length = 0;
    }
  }
  for (int i = 0; i < length; ++i) typed->Feed(answer[i], os::NowMs());
  // However late the answer comes, it is never taken for keys.
  typed->CursorReportOverdue();
  return false;
}

}  // namespace terminal
