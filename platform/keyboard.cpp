// Reading keys: poll for the Esc time-out, read single bytes, decode.
#include "platform/keyboard.h"

#include <errno.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform/renderer.h"
#include "platform/terminal.h"

namespace keyboard {
namespace {

// Waits for keyboard input and turns its bytes into keys. NextKey feeds single bytes and the
// passing of time to the one decoder, g_decoder, and loops until that has a key, Ctrl-C is pending
// or the input has ended. g_input_ended stays set once the input is over, so later calls do not
// read again.
keys::KeyDecoder g_decoder;
bool g_input_ended = false;

}  // namespace

keys::KeyDecoder& Decoder() { return g_decoder; }

void Discard() {
  g_decoder.Discard();
  if (terminal::InputIsTerminal()) tcflush(STDIN_FILENO, TCIFLUSH);
}

#ifdef VELTRAX_FUZZING
void ResetForFuzzing() {
  g_decoder.Discard();
  g_input_ended = false;
}
#endif

bool NextKey(keys::Key* key) {
  while (true) {
    if (terminal::g_break_requested) {
      *key = keys::Key{keys::Key::kBreak, 0};
      return true;
    }
    // Keys already decoded are handed out before the end of input is reported, so the last ones
    // are not lost.
    if (g_decoder.HasKey()) {
      *key = g_decoder.PopKey();
      return true;
    }
    if (g_input_ended) return false;
    int64_t deadline = g_decoder.Deadline();
    // A timeout of -1 lets poll wait without limit when no decoder deadline is pending.
    int timeout = -1;
    if (deadline >= 0) {
      int64_t left = deadline - terminal::NowMs();
      timeout = left > 0 ? static_cast<int>(left) : 0;
    }
    struct pollfd input = {STDIN_FILENO, POLLIN, 0};
    int ready = poll(&input, 1, timeout);
    if (ready < 0) {
      if (errno != EINTR) {
        g_input_ended = true;
        return false;
      }
      if (terminal::g_resized) renderer::Render();
      continue;
    }
    if (ready == 0) {
      g_decoder.Tick(terminal::NowMs());
      continue;
    }
    uint8_t byte;
    ssize_t count = read(STDIN_FILENO, &byte, 1);
    if (count == 1) {
      g_decoder.Feed(byte, terminal::NowMs());
    } else if (count == 0) {
      g_decoder.EndOfInput();
      g_input_ended = true;
    } else if (errno != EINTR && errno != EAGAIN) {
      g_decoder.EndOfInput();
      g_input_ended = true;
    }
  }
}

}  // namespace keyboard
