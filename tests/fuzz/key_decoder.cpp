// Fuzz target: the key decoder fed bytes at times the input chooses. Even
// bytes are fed; odd bytes are the milliseconds that pass before the next.
// Every key must be a key of the PC keyboard, a printable character typed
// with nothing unfinished must come out as itself, and the end of the input
// must leave nothing unfinished.
#include <cstdint>
#include <cstdlib>

#include "text/key_decoder.h"

namespace {

void Check(bool condition) {
  if (!condition) abort();
}

bool IsScanCode(uint8_t code) {
  static const uint8_t kCodes[] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 71, 72, 73,
                                   75, 77, 79, 80, 81, 82, 83, 133, 134, keys::kCtrlAt};
  for (uint8_t known : kCodes) {
    if (code == known) return true;
  }
  return false;
}

int Drain(keys::KeyDecoder& decoder, keys::Key* last) {
  int count = 0;
  while (decoder.HasKey()) {
    keys::Key key = decoder.PopKey();
    switch (key.kind) {
      case keys::Key::kCharacter:
        break;
      case keys::Key::kExtended:
        Check(IsScanCode(key.code));
        break;
      case keys::Key::kBreak:
      case keys::Key::kQuit:
        Check(key.code == 0);
        break;
      default:
        Check(false);
    }
    *last = key;
    ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  keys::KeyDecoder decoder;
  int64_t now = 1000;
  keys::Key last{};
  for (size_t i = 0; i < size; i += 2) {
    uint8_t byte = data[i];
    bool settled = decoder.Deadline() < 0;
    decoder.Feed(byte, now);
    int count = Drain(decoder, &last);
    if (settled && byte >= 0x20 && byte <= 0x7E) {
      Check(count == 1 && last.kind == keys::Key::kCharacter && last.code == byte);
    }
    int64_t deadline = decoder.Deadline();
    Check(deadline < 0 || (deadline > now - keys::kEscapeTimeoutMs && deadline <= now + keys::kEscapeTimeoutMs));
    if (i + 1 < size) {
      now += data[i + 1];
      decoder.Tick(now);
      Drain(decoder, &last);
      // Past the time-out nothing stays unfinished.
      Check(decoder.Deadline() < 0 || decoder.Deadline() > now);
    }
  }
  decoder.EndOfInput();
  Drain(decoder, &last);
  Check(decoder.Deadline() < 0);
  return 0;
}
