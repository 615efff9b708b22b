// The console operations, acting on the shared video buffer.
#include "platform/console.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "platform/console_state.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/renderer.h"
#include "platform/speaker.h"
#include "platform/terminal.h"
#include "platform/text_file.h"

namespace console {
namespace {

constexpr size_t kLineLimit = 126;  // characters one input line takes

uint8_t g_attribute = 0x07;
int g_pending_scan_code = -1;  // second code of a key without a character

void CheckBreak() {
  if (terminal::g_break_requested && !process::Exiting()) CtrlBreak();
}

void RenderOrFail(bool rendered) {
  if (!rendered && !process::Exiting()) {
    platform::RuntimeErrorExit(platform::kDeviceWriteFault, platform::IoSite::kConsoleWrite, errno);
  }
}

void ScrollUp() {
  SharedState& state = State();
  std::memmove(&state.cells[0], &state.cells[1], sizeof(Cell) * kColumns * (kRows - 1));
  std::memmove(&state.pristine[0], &state.pristine[1], kColumns * (kRows - 1));
  for (int column = 0; column < kColumns; ++column) {
    state.cells[kRows - 1][column] = Cell{' ', g_attribute};
    state.pristine[kRows - 1][column] = 0;
  }
  if (state.pending_scroll < 1000) ++state.pending_scroll;
}

void NextRow() {
  SharedState& state = State();
  if (state.cursor_row < kRows) {
    ++state.cursor_row;
  } else {
    ScrollUp();
  }
}

void PutByte(uint8_t byte) {
  SharedState& state = State();
  switch (byte) {
    case 7:  // BEL
      if (state.pending_bells < 3) ++state.pending_bells;
      break;
    case 8:  // BS: one column left, not past column 1
      if (state.cursor_column > 1) --state.cursor_column;
      break;
    case 10:  // LF: the next row, same column
      NextRow();
      break;
    case 13:  // CR
      state.cursor_column = 1;
      break;
    default: {
      int row = state.cursor_row - 1;
      int column = state.cursor_column - 1;
      state.cells[row][column] = Cell{byte, g_attribute};
      state.pristine[row][column] = 0;
      if (state.cursor_column < kColumns) {
        ++state.cursor_column;
      } else {
        state.cursor_column = 1;
        NextRow();
      }
    }
  }
}

bool IsControlAction(uint8_t byte) { return byte == 7 || byte == 8 || byte == 10 || byte == 13; }

// The shown bytes of `text` from `from` on that fit the cursor's row, as
// PutByte writes them one by one (the first is not a control action);
// returns how many were taken.
size_t PutShownBytes(std::string_view text, size_t from) {
  SharedState& state = State();
  int row = state.cursor_row - 1;
  int column = state.cursor_column - 1;
  size_t count = 0;
  while (column < kColumns && from + count < text.size() && !IsControlAction(ByteAt(text, from + count))) {
    state.cells[row][column] = Cell{ByteAt(text, from + count), g_attribute};
    state.pristine[row][column] = 0;
    ++column;
    ++count;
  }
  if (column < kColumns) {
    state.cursor_column = static_cast<uint8_t>(column + 1);
  } else {
    state.cursor_column = 1;
    NextRow();
  }
  return count;
}

keys::Key NextKey() {
  RenderOrFail(renderer::Render());
  keys::Key key;
  if (!keyboard::NextKey(&key)) {
    platform::RuntimeErrorExit(platform::kDeviceReadFault, platform::IoSite::kConsoleRead);
  }
  if (key.kind == keys::Key::kBreak) CtrlBreak();
  return key;
}

// Sleeps until `deadline_ms` of the monotonic clock; false when Ctrl-C came.
// SIGINT is blocked outside ppoll, so a Ctrl-C just before the wait still ends it.
bool SleepUntil(int64_t deadline_ms) {
  sigset_t blocked;
  sigset_t waiting;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGINT);
  sigaddset(&blocked, SIGWINCH);
  sigprocmask(SIG_BLOCK, &blocked, &waiting);
  sigdelset(&waiting, SIGINT);
  sigdelset(&waiting, SIGWINCH);
  bool completed = true;
  while (true) {
    if (terminal::g_break_requested) {
      completed = false;
      break;
    }
    if (terminal::g_resized) RenderOrFail(renderer::Render());
    int64_t left = deadline_ms - terminal::NowMs();
    if (left <= 0) break;
    struct timespec timeout = {static_cast<time_t>(left / 1000), static_cast<long>(left % 1000) * 1000000};
    ppoll(nullptr, 0, &timeout, &waiting);
  }
  sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
  return completed;
}

}  // namespace

void Initialise() {
  bool created = AttachOrCreateState();
  process::Setup();
  SharedState& state = State();
  bool handed_over = !created && state.handover_parent != 0 && state.handover_parent == getppid();
  terminal::Setup(&state.chain_mode, handed_over);
  renderer::Setup();
  speaker::Setup();
  if (created) {
    int column = 0;
    int row = 0;
    if (terminal::QueryCursor(&column, &row, &keyboard::Decoder())) {
      state.terminal_column = static_cast<int16_t>(column);
      state.terminal_row = static_cast<int16_t>(row);
      state.cursor_column = static_cast<uint8_t>(column < kColumns ? column : kColumns);
      state.cursor_row = static_cast<uint8_t>(row < kRows ? row : kRows);
    }
  }
  g_attribute = state.cells[state.cursor_row - 1][state.cursor_column - 1].attribute & 0x7F;
}

void InitialiseDetached() {
  CreateDetachedState();
  g_attribute = 0x07;
  g_pending_scan_code = -1;
}

void WriteText(std::string_view text) {
  CheckBreak();
  for (size_t i = 0; i < text.size();) {
    if (IsControlAction(ByteAt(text, i))) {
      PutByte(ByteAt(text, i++));
    } else {
      i += PutShownBytes(text, i);
    }
  }
  RenderOrFail(renderer::RenderIfDue());
}

void WriteText(uint8_t byte) {
  CheckBreak();
  PutByte(byte);
  RenderOrFail(renderer::RenderIfDue());
}

void WriteNumber(int32_t value) {
  char digits[16];
  size_t length = FormatDecimal(value, digits);
  WriteText(std::string_view(digits, length));
}

void WriteNewLine() { WriteText("\r\n"); }

void ClearScreen() {
  CheckBreak();
  SharedState& state = State();
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      state.cells[row][column] = Cell{' ', g_attribute};
      state.pristine[row][column] = 0;
    }
  }
  state.cursor_column = 1;
  state.cursor_row = 1;
  state.pending_scroll = 0;  // every row is drawn anew anyway
  RenderOrFail(renderer::RenderIfDue());
}

void ClearToLineEnd() {
  CheckBreak();
  SharedState& state = State();
  int row = state.cursor_row - 1;
  for (int column = state.cursor_column - 1; column < kColumns; ++column) {
    state.cells[row][column] = Cell{' ', g_attribute};
    state.pristine[row][column] = 0;
  }
}

void MoveCursor(uint8_t column, uint8_t row) {
  CheckBreak();
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  State().cursor_column = column;
  State().cursor_row = row;
}

void SetForeground(uint8_t colour) {
  uint8_t foreground = colour > 15 ? static_cast<uint8_t>((colour & 15) | 0x80) : colour;
  g_attribute = static_cast<uint8_t>((g_attribute & 0x70) | foreground);
}

void SetBackground(uint8_t colour) {
  g_attribute = static_cast<uint8_t>((g_attribute & 0x8F) | ((colour & 7) << 4));
}

uint8_t TextAttribute() { return g_attribute; }
uint8_t CursorColumn() { return State().cursor_column; }
uint8_t CursorRow() { return State().cursor_row; }

// Between StartTone and StopTone the pause is the tone's length: it goes to the
// capture file, and a Ctrl-C cuts the capture where the tone stopped.
void PauseMs(uint16_t milliseconds) {
  CheckBreak();
  int64_t started_ms = terminal::NowMs();
  RenderOrFail(renderer::Render());
  bool sounding = speaker::Active();
  if (sounding) speaker::Capture(milliseconds);
  if (milliseconds == 0) return;
#ifdef VELTRAX_FUZZING
  return;  // a fuzzer does not wait
#endif
  if (!SleepUntil(started_ms + milliseconds)) {
    if (sounding) speaker::CutCapture(terminal::NowMs() - started_ms);
    CtrlBreak();
  }
}

void StartTone(uint16_t frequency) { speaker::StartTone(frequency); }
void StopTone() { speaker::StopTone(); }

uint8_t ReadKeyNoEcho() {
  CheckBreak();
  if (g_pending_scan_code >= 0) {
    uint8_t scan_code = static_cast<uint8_t>(g_pending_scan_code);
    g_pending_scan_code = -1;
    return scan_code;
  }
  keys::Key key = NextKey();
  State().line_skip_armed = 0;
  if (key.kind == keys::Key::kExtended) {
    g_pending_scan_code = key.code;
    return 0;
  }
  return key.code;
}

size_t ReadInputLine(char* out, size_t capacity) {
  CheckBreak();
  char typed[kLineLimit];
  size_t count = 0;
  SharedState& state = State();
  while (true) {
    keys::Key key = NextKey();
    if (key.kind != keys::Key::kCharacter) continue;  // keys without a character do nothing here
    uint8_t byte = key.code;
    if (byte == 10 && state.line_skip_armed) {
      state.line_skip_armed = 0;  // the LF of a CR LF pair
      continue;
    }
    state.line_skip_armed = 0;
    if (byte == 13) {
      state.line_skip_armed = 1;
      break;
    }
    if (byte == 10) break;
    if (byte == 8) {
      if (count > 0) {
        --count;
        WriteText("\b \b");
      }
      continue;
    }
    if (count < kLineLimit) {
      typed[count++] = static_cast<char>(byte);
      WriteText(byte);
    }
  }
  WriteNewLine();
  size_t kept = count < capacity ? count : capacity;
  std::memcpy(out, typed, kept);
  return kept;
}

void Render() { RenderOrFail(renderer::Render()); }

void CtrlBreak() {
  process::BeginExit();
  terminal::g_break_requested = 0;
  g_pending_scan_code = -1;
  keyboard::Discard();
  WriteText("^C");
  WriteNewLine();
  process::Exit(255);
}

void Shutdown() {
  renderer::Finish();
  terminal::RestoreModeOnExit();
  WriteScreenDump();
}

}  // namespace console
