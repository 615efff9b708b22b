// The console operations: the shared screen written in this program's
// TextAttribute, keys, lines, pauses and tones.
#include "process/console.h"

#include <cerrno>
#include <cstring>

#include "devices/guest.h"
#include "devices/speaker.h"
#include "devices/text_file.h"
#include "os/os.h"
#include "process/chain.h"
#include "screen/colours.h"
#include "process/lifecycle.h"
#include "process/pages.h"
#include "process/programs.h"
#include "process/runtime_error.h"
#include "terminal/display.h"
#include "terminal/keyboard.h"
#include "terminal/recorder.h"
#include "terminal/replay.h"
#include "terminal/tty.h"
#include "terminal/wait.h"

namespace console {
namespace {

// Belongs to this process, not to the shared state: colours set here reach another program only
// through the cells written in them.
uint8_t g_attribute = screen::kDefaultAttribute;
int g_pending_scan_code = -1;  // second code of a key without a character

screen::Screen& Screen() { return chain::State().screen; }

// The Exiting test stops a loop: CtrlBreak writes "^C" through WriteText, which comes back here.
void CheckBreak() {
  if (terminal::g_break_requested && !process::Exiting()) CtrlBreak();
}

void RenderOrFail(bool rendered) {
  if (!rendered && !process::Exiting()) {
    process::RuntimeErrorExit(devices::kDeviceWriteFault, devices::IoSite::kConsoleWrite, errno);
  }
}

keys::Key NextKey() {
  RenderOrFail(display::Render());
  keys::Key key;
  if (!keyboard::NextKey(&key)) {
    // A guest who has gone leaves no level of the chain waiting.
    if (keyboard::IdleLimitPassed()) process::EndChain(guest::kIdleExitCode);
    process::RuntimeErrorExit(devices::kDeviceReadFault, devices::IoSite::kConsoleRead);
  }
  if (key.kind == keys::Key::kBreak) CtrlBreak();
  if (key.kind == keys::Key::kQuit) process::QuitChain();
  return key;
}

void WriteConsoleText(std::string_view text) { WriteText(text); }

}  // namespace

void TakeTypedAhead() {
  keys::Unread& unread = chain::State().chain.unread;
  // The clock is read only for bytes still to be decoded: most levels have none.
  if (unread.key_count != 0 || unread.byte_count != 0) keyboard::Decoder().Take(unread, os::NowMs());
  unread.key_count = 0;
  unread.byte_count = 0;
}

void GiveTypedAhead() { keyboard::Decoder().Give(&chain::State().chain.unread); }

namespace {

// The file layer reaches the console, and ends the program, through these.
void OfferServicesToFiles() {
  devices::SetFileServices(devices::FileServices{
      ReadInputLine, WriteConsoleText, process::RuntimeErrorExit, process::FileOpened, process::FileClosed});
}

}  // namespace

void Initialise() {
  bool created = chain::AttachOrCreateState();
  replay::Attach();
  guest::Setup(created);
  keyboard::SetIdleLimit(guest::IdleLimitMs());
  process::Setup();
  OfferServicesToFiles();
  chain::SharedState& state = chain::State();
  bool handed_over = !created && state.chain.handover_parent != 0 && state.chain.handover_parent == os::ParentId();
  terminal::Setup(&state.chain.mode, handed_over);
  display::Setup();
  keyboard::Decoder().ReadCodePage437(terminal::TerminalIsCodePage437());
  speaker::Setup(&state.chain.sound_capture_started, process::FindProgramBeside);
  recorder::Setup(&state.recording, os::ProgramShortName());
  pages::NameThisProgram(os::ProgramShortName());
  TakeTypedAhead();
  // A watched run starts on a terminal its watcher has cleared: the cursor is
  // at 1,1, and a question left unanswered when a run is ended must not come
  // back to the next one as keys.
  if (created && !replay::Attached()) {
    int column = 0;
    int row = 0;
    if (terminal::QueryCursor(&column, &row, &keyboard::Decoder())) {
      display::SetTerminalCursor(column, row);
      state.screen.cursor_column = static_cast<uint8_t>(column < screen::kColumns ? column : screen::kColumns);
      state.screen.cursor_row = static_cast<uint8_t>(row < screen::kRows ? row : screen::kRows);
    }
  }
  g_attribute = state.screen.cells[state.screen.cursor_row - 1][state.screen.cursor_column - 1].attribute &
                static_cast<uint8_t>(~screen::kBlinkBit);
}

void InitialiseDetached() {
  chain::CreateDetachedState();
  OfferServicesToFiles();
  g_attribute = screen::kDefaultAttribute;
  g_pending_scan_code = -1;
}

void WriteText(std::string_view text) {
  CheckBreak();
  screen::Write(Screen(), g_attribute, text);
  RenderOrFail(display::RenderIfDue());
}

void WriteText(uint8_t byte) {
  CheckBreak();
  screen::Write(Screen(), g_attribute, byte);
  RenderOrFail(display::RenderIfDue());
}

void WriteNumber(int32_t value) {
  // The longest value, -2147483648, takes 11 characters.
  char digits[16];
  size_t length = FormatDecimal(value, digits);
  WriteText(std::string_view(digits, length));
}

void WriteGlyph(uint8_t code) {
  CheckBreak();
  screen::PutGlyph(Screen(), g_attribute, code);
  RenderOrFail(display::RenderIfDue());
}

void SetBrightBackgrounds(bool bright) {
  CheckBreak();
  Screen().bright_backgrounds = bright ? 1 : 0;
}

void WriteNewLine() { WriteText("\r\n"); }

void ClearScreen() {
  CheckBreak();
  screen::Clear(Screen(), g_attribute);
  RenderOrFail(display::RenderIfDue());
}

// Does not render, like MoveCursor: the change shows with the next render.
void ClearToLineEnd() {
  CheckBreak();
  screen::ClearToLineEnd(Screen(), g_attribute);
}

void MoveCursor(uint8_t column, uint8_t row) {
  CheckBreak();
  screen::MoveCursor(Screen(), column, row);
}

void SetForeground(uint8_t colour) {
  // Colour 20 gives foreground 4 with blink; a colour up to 15 turns blink off.
  uint8_t foreground = colour > 15 ? static_cast<uint8_t>((colour & 15) | screen::kBlinkBit) : colour;
  g_attribute = static_cast<uint8_t>((g_attribute & screen::kBackgroundMask) | foreground);
}

void SetBackground(uint8_t colour) {
  // Only three bits count: colour 12 becomes 4, stored as 0x40. Blink and foreground stay.
  g_attribute = static_cast<uint8_t>((g_attribute & (screen::kBlinkBit | screen::kForegroundMask)) | ((colour & 7) << 4));
}

uint8_t TextAttribute() { return g_attribute; }
uint8_t CursorColumn() { return Screen().cursor_column; }
uint8_t CursorRow() { return Screen().cursor_row; }

// Between StartTone and StopTone the pause is the tone's length: the speaker
// records or plays it, and a Ctrl-C cuts it where the tone stopped.
void PauseMs(uint16_t milliseconds) {
  CheckBreak();
  if (replay::Holding()) return;
  int64_t started_ms = os::NowMs();
  RenderOrFail(display::Render());
  bool sounding = speaker::Active();
  if (sounding) speaker::SoundFor(milliseconds);
  if (milliseconds == 0) return;
  if (terminal::Wait(-1, started_ms + milliseconds) == terminal::WaitEnd::kBreak) {
    if (sounding) speaker::CutAfter(os::NowMs() - started_ms);
    CtrlBreak();
  }
  RenderOrFail(display::Working());
}

void StartTone(uint16_t frequency) {
  if (!replay::Holding()) speaker::StartTone(frequency);
}
void StopTone() { speaker::StopTone(); }

uint8_t ReadKeyNoEcho() {
  CheckBreak();
  if (g_pending_scan_code >= 0) {
    uint8_t scan_code = static_cast<uint8_t>(g_pending_scan_code);
    g_pending_scan_code = -1;
    return scan_code;
  }
  keys::Key key = NextKey();
  chain::State().chain.line_skip_armed = 0;
  if (key.kind == keys::Key::kExtended) {
    g_pending_scan_code = key.code;
    return 0;
  }
  return key.code;
}

size_t ReadInputLine(char* out, size_t capacity) {
  CheckBreak();
  char typed[keyboard::kInputLineLimit];
  size_t count = 0;
  chain::ChainState& chain = chain::State().chain;
  while (true) {
    keys::Key key = NextKey();
    if (key.kind != keys::Key::kCharacter) continue;  // keys without a character do nothing here
    uint8_t byte = key.code;
    if (byte == 10 && chain.line_skip_armed) {
      chain.line_skip_armed = 0;  // the LF of a CR LF pair
      continue;
    }
    chain.line_skip_armed = 0;
    if (byte == 13) {
      chain.line_skip_armed = 1;
      break;
    }
    if (byte == 10) break;
    if (byte == 8) {
      // The echo shows the line kept: a bell took no column to rub out.
      if (count > 0 && typed[--count] != 7) WriteText("\b \b");
      continue;
    }
    if (count < keyboard::kInputLineLimit) {
      typed[count++] = static_cast<char>(byte);
      WriteText(byte);
    }
  }
  WriteNewLine();
  size_t kept = count < capacity ? count : capacity;
  std::memcpy(out, typed, kept);
  return kept;
}

void Render() { RenderOrFail(display::Render()); }

void CtrlBreak() {
  // Comes first, so that the writes below neither start another break nor report a failure.
  process::BeginExit();
  terminal::g_break_requested = 0;
  g_pending_scan_code = -1;
  // Must precede process::Exit, which hands unread keys to the chain's next reader.
  keyboard::Discard();
  WriteText("^C");
  WriteNewLine();
  process::Exit(255);
}

}  // namespace console
