// Reading keys: wait for a byte or for the Esc time-out, read single bytes, decode.
#include "terminal/keyboard.h"

#include <cerrno>

#include "os/os.h"
#include "terminal/recorder.h"
#include "terminal/replay.h"
#include "terminal/terminal_keys.h"
#include "terminal/tty.h"
#include "terminal/wait.h"

namespace keyboard {
namespace {

constexpr uint8_t kEtx = 0x03;  // Ctrl-C as a byte (ASCII ETX)

keys::KeyDecoder g_decoder{terminal::OwnKeys};
bool g_input_ended = false;
int64_t g_idle_limit_ms = 0;
bool g_idle_passed = false;

int64_t Earlier(int64_t a, int64_t b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return a < b ? a : b;
}

// A key of a watched run's replay, fed as it was typed.
bool FeedReplayed() {
  uint8_t byte;
  bool then_time_out = false;
  if (!replay::NextByte(&byte, &then_time_out)) return false;
  int64_t now = os::NowMs();
  g_decoder.Feed(byte, now);
  if (then_time_out) g_decoder.Tick(now + keys::kEscapeTimeoutMs);
  return true;
}

}  // namespace

void SetIdleLimit(int64_t milliseconds) { g_idle_limit_ms = milliseconds > 0 ? milliseconds : 0; }
bool IdleLimitPassed() { return g_idle_passed; }

keys::KeyDecoder& Decoder() { return g_decoder; }

void Discard() {
  g_decoder.Discard();
  if (terminal::InputIsTerminal()) os::DropTypedInput(os::kStandardInput);
}

void Reset() {
  g_decoder.Discard();
  terminal::ForgetOwnKeys();
  g_input_ended = false;
  g_idle_passed = false;
}

bool NextKey(keys::Key* key) {
  int64_t idle_deadline = g_idle_limit_ms > 0 ? os::NowMs() + g_idle_limit_ms : -1;
  while (true) {
    if (terminal::g_break_requested) {
      replay::Typed(kEtx);  // logged as the byte a piped Ctrl-C is
      *key = keys::Key{keys::Key::kBreak, 0};
      return true;
    }
    if (g_decoder.HasKey()) {
      *key = g_decoder.PopKey();
      return true;
    }
    if (g_input_ended || g_idle_passed) return false;
    if (FeedReplayed()) continue;
    terminal::WaitEnd end = terminal::Wait(os::kStandardInput, Earlier(g_decoder.Deadline(), idle_deadline));
    if (end == terminal::WaitEnd::kBreak) continue;
    if (end == terminal::WaitEnd::kDeadline) {
      int64_t now = os::NowMs();
      if (idle_deadline >= 0 && now >= idle_deadline) g_idle_passed = true;
      if (g_decoder.Deadline() >= 0 && now >= g_decoder.Deadline()) replay::TimedOut();
      g_decoder.Tick(now);
      continue;
    }
    uint8_t byte;
    long count = os::Read(os::kStandardInput, &byte, 1);
    if (count == 1) {
      recorder::Input(&byte, 1);
      replay::Typed(byte);
      g_decoder.Feed(byte, os::NowMs());
      if (idle_deadline >= 0) idle_deadline = os::NowMs() + g_idle_limit_ms;
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
      g_decoder.EndOfInput();
      g_input_ended = true;
    }
  }
}

}  // namespace keyboard
