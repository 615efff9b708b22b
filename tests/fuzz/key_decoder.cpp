// Fuzz target: the key decoder fed bytes at times the input chooses. Even
// bytes are fed; odd bytes are the milliseconds that pass before the next.
// The first byte, when odd, gives the decoder a terminal of its own whose
// keys clash with the built-in ones and begin one another.
// Every key must be a key of the PC keyboard, a printable character typed
// with nothing unfinished must come out as itself, and the end of the input
// must leave nothing unfinished.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "text/keys.h"

namespace {

void Check(bool condition) {
  if (!condition) abort();
}

bool IsScanCode(uint8_t code) {
  static const uint8_t kCodes[] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 71, 72, 73,
                                   75, 77, 79, 80, 81, 82, 83, 133, 134, keys::kShiftTab, keys::kCtrlAt};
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

keys::TerminalKeys MakeOwnKeys() {
  struct Row {
    const char* bytes;
    uint8_t scan_code;
  };
  static const Row kRows[] = {{"\x1b[P", keys::kF4}, {"\x1b[224z", keys::kF1}, {"\x1b[9", keys::kDelete},
                              {"\x1bu", keys::kPageDown}, {"\x1bu\r", keys::kF6}, {"\x1bO", keys::kShiftTab},
                              {"\x1b[A~", keys::kF10}, {"\x7f", keys::kDelete}, {"\x1b\x1b", keys::kF2}};
  keys::TerminalKeys own{};
  for (const Row& row : kRows) {
    keys::TerminalKeys::Row& out = own.rows[own.count++];
    out.length = static_cast<uint8_t>(std::strlen(row.bytes));
    std::memcpy(out.bytes, row.bytes, out.length);
    out.scan_code = row.scan_code;
  }
  return own;
}

const keys::TerminalKeys kOwnKeys = MakeOwnKeys();
const keys::TerminalKeys* OwnKeys() { return &kOwnKeys; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  keys::KeyDecoder decoder(size > 0 && data[0] % 2 == 1 ? OwnKeys : nullptr);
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
