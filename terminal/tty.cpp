// Terminal modes, size, output and the cursor query.
#include "terminal/tty.h"

#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "text/bounded_string.h"
#include "os/descriptor_io.h"
#include "os/os.h"
#include "terminal/render.h"
#include "text/keys.h"

namespace terminal {

volatile sig_atomic_t g_break_requested = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_continued = 0;

namespace {

bool g_input_terminal = false;
bool g_output_terminal = false;
bool g_mode_saved = false;
bool g_raw = false;
struct termios g_saved_mode;
pid_t g_handed_over_by = 0;  // the interpreter that kept raw input for this program
int g_rows = 0;
int g_columns = 0;

void OnBreak(int) { g_break_requested = 1; }
void OnResize(int) { g_resized = 1; }
void OnContinue(int) { g_continued = 1; }

void Install(int signal_number, void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait must notice Ctrl-C at once
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

bool TerminalIsCodePage437() {
  const char* setting = getenv("VELTRAX_TERMINAL_CHARSET");
  if (setting != nullptr && *setting != '\0') {
    return strcasecmp(setting, "cp437") == 0 || strcasecmp(setting, "ibm437") == 0;
  }
  // The first of these that is set names the locale, as the C library takes it.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* locale = getenv(name);
    if (locale == nullptr || *locale == '\0') continue;
    return strcasestr(locale, "IBM437") != nullptr || strcasestr(locale, "CP437") != nullptr ||
           strcasestr(locale, "IBM-437") != nullptr;
  }
  return false;
}

bool InputIsTerminal() { return g_input_terminal; }
bool OutputIsTerminal() { return g_output_terminal; }
int Rows() { return g_rows; }
int Columns() { return g_columns; }

void RefreshSize() {
  struct winsize size;
  if (g_output_terminal && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 &&
      size.ws_col > 0) {
    g_rows = size.ws_row;
    g_columns = size.ws_col;
  } else if (g_output_terminal) {
    g_rows = 25;
    g_columns = 80;
  }
}

void Setup(ChainMode* chain, bool handed_over) {
  g_input_terminal = isatty(STDIN_FILENO) == 1;
  g_output_terminal = isatty(STDOUT_FILENO) == 1;
  Install(SIGINT, OnBreak);
  Install(SIGWINCH, OnResize);
  Install(SIGCONT, OnContinue);
  // A vanished reader is a failed write, reported where it happens.
  signal(SIGPIPE, SIG_IGN);
  if (g_input_terminal && handed_over && chain->saved) {
    g_saved_mode = chain->mode;
    g_mode_saved = true;
    g_raw = true;  // as the caller left it
    g_handed_over_by = getppid();
  } else if (g_input_terminal && tcgetattr(STDIN_FILENO, &g_saved_mode) == 0) {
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
  if (!g_mode_saved) return;
  struct termios raw = g_saved_mode;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;  // Ctrl-C is Ctrl-Break
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw.c_cc[VINTR] = 0x03;
  // Ctrl-Z and Ctrl-\ are keys of the PC keyboard, not job control.
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
#ifdef VDSUSP
  raw.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) g_raw = true;
}

void RestoreMode() {
  if (g_mode_saved && g_raw) {
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_mode);
    g_raw = false;
  }
}

void RestoreModeOnExit() {
  // Given back in cooked mode, keys typed before the caller set raw input
  // again would be echoed by the terminal itself.
  if (g_handed_over_by != 0 && getppid() == g_handed_over_by) {
    g_raw = false;
    return;
  }
  RestoreMode();
}

void IgnoreBreak(bool ignore) {
  if (ignore) {
    signal(SIGINT, SIG_IGN);
  } else {
    Install(SIGINT, OnBreak);
    g_break_requested = 0;
  }
}

bool Write(const char* bytes, size_t length) { return os::WriteAll(STDOUT_FILENO, bytes, length); }

void EmergencyRestore() {
  if (g_output_terminal) {
    // CAN (ECMA-48 8.3.6) first: the signal may have cut a sequence short.
    char sequence[64] = "\x18";
    size_t length = 1 + FormatRestoreSequence(sequence + 1, 0, 0);
    ssize_t ignored = write(STDOUT_FILENO, sequence, length);
    (void)ignored;
  }
  if (g_mode_saved) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_mode);
}

void EmergencyPlaceCursor(int column, int row) {
  if (!g_output_terminal || column < 1 || row < 1 || row > g_rows || column > g_columns) return;
  char sequence[64];
  size_t length = FormatRestoreSequence(sequence, column, row);
  ssize_t ignored = write(STDOUT_FILENO, sequence, length);
  (void)ignored;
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
    struct pollfd poll_input = {STDIN_FILENO, POLLIN, 0};
    int ready = os::Poll(&poll_input, 1, left, nullptr);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    uint8_t byte;
    if (read(STDIN_FILENO, &byte, 1) != 1) break;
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
