// Reading keys: wait for a byte or for the Esc time-out, read single bytes, decode.
#include "terminal/keyboard.h"

#include <errno.h>
#include <termios.h>
#include <unistd.h>

#include "os/os.h"
#include "terminal/recorder.h"
#include "terminal/tty.h"
#include "terminal/wait.h"

namespace keyboard {
namespace {

keys::KeyDecoder g_decoder;
bool g_input_ended = false;

}  // namespace

keys::KeyDecoder& Decoder() { return g_decoder; }

void Discard() {
  g_decoder.Discard();
  if (terminal::InputIsTerminal()) tcflush(STDIN_FILENO, TCIFLUSH);
}

void Reset() {
  g_decoder.Discard();
  g_input_ended = false;
}

bool NextKey(keys::Key* key) {
  while (true) {
    if (terminal::g_break_requested) {
      *key = keys::Key{keys::Key::kBreak, 0};
      return true;
    }
    if (g_decoder.HasKey()) {
      *key = g_decoder.PopKey();
      return true;
    }
    if (g_input_ended) return false;
    terminal::WaitEnd end = terminal::Wait(STDIN_FILENO, g_decoder.Deadline());
    if (end == terminal::WaitEnd::kBreak) continue;
    if (end == terminal::WaitEnd::kDeadline) {
      g_decoder.Tick(os::NowMs());
      continue;
    }
    uint8_t byte;
    ssize_t count = read(STDIN_FILENO, &byte, 1);
    if (count == 1) {
      recorder::Input(&byte, 1);
      g_decoder.Feed(byte, os::NowMs());
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
      g_decoder.EndOfInput();
      g_input_ended = true;
    }
  }
}

}  // namespace keyboard
