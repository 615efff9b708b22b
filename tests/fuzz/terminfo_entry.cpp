// Fuzz target: the input is a compiled terminfo entry. Its keys must be keys
// of the PC keyboard, each a sequence the decoder can hold that starts with
// Esc (or DEL as Delete), none twice; and, read as the terminal's own keys,
// each must decode as that one key, alone and with a letter typed after it
// that goes on with no key's sequence.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "text/keys.h"
#include "text/terminfo.h"

namespace {

void Check(bool condition) {
  if (!condition) abort();
}

struct Input {
  const uint8_t* data;
  size_t size;
};

int ReadInput(void* context, uint32_t offset, uint8_t* out, int length) {
  const Input* input = static_cast<const Input*>(context);
  Check(length > 0);
  if (offset >= input->size) return 0;
  size_t count = input->size - offset < static_cast<size_t>(length) ? input->size - offset : static_cast<size_t>(length);
  std::memcpy(out, input->data + offset, count);
  return static_cast<int>(count);
}

bool IsScanCode(uint8_t code) {
  static const uint8_t kCodes[] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 71, 72, 73,
                                   75, 77, 79, 80, 81, 82, 83, 133, 134, keys::kShiftTab};
  for (uint8_t known : kCodes) {
    if (code == known) return true;
  }
  return false;
}

// A letter that goes on from `row` with no sequence of the entry, nor of the
// built-in table (whose lower-case letters follow Esc O only); 0 if none.
uint8_t LetterAfter(const keys::TerminalKeys& table, const keys::TerminalKeys::Row& row) {
  for (const char* letter = "zyqkjihg"; *letter != '\0'; ++letter) {
    bool goes_on = false;
    for (int i = 0; i < table.count; ++i) {
      const keys::TerminalKeys::Row& other = table.rows[i];
      goes_on = goes_on || (other.length > row.length && std::memcmp(other.bytes, row.bytes, row.length) == 0 &&
                            other.bytes[row.length] == static_cast<uint8_t>(*letter));
    }
    if (!goes_on) return static_cast<uint8_t>(*letter);
  }
  return 0;
}

keys::TerminalKeys g_keys;
const keys::TerminalKeys* OwnKeys() { return &g_keys; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input{data, size};
  bool entry = terminfo::ReadKeys(ReadInput, &input, &g_keys);
  Check(g_keys.count >= 0 && g_keys.count <= keys::TerminalKeys::kCapacity);
  if (!entry) Check(g_keys.count == 0);
  for (int i = 0; i < g_keys.count; ++i) {
    const keys::TerminalKeys::Row& row = g_keys.rows[i];
    Check(row.length >= 1 && row.length <= keys::TerminalKeys::kLongest);
    Check(IsScanCode(row.scan_code));
    Check((row.length >= 2 && row.bytes[0] == 0x1B) ||
          (row.length == 1 && row.bytes[0] == 0x7F && row.scan_code == keys::kDelete));
    for (int j = 0; j < i; ++j) {
      Check(row.length != g_keys.rows[j].length || std::memcmp(row.bytes, g_keys.rows[j].bytes, row.length) != 0);
    }
    uint8_t letter = LetterAfter(g_keys, row);
    for (int form = 0; form < 4; ++form) {
      bool split = form % 2 == 1;
      bool typed_after = form >= 2;
      if (typed_after && letter == 0) continue;
      keys::KeyDecoder decoder(OwnKeys);
      int64_t now = 1000;
      for (int k = 0; k < row.length + (typed_after ? 1 : 0); ++k) {
        if (split) decoder.Tick(now += keys::kEscapeTimeoutMs - 1);
        decoder.Feed(k < row.length ? row.bytes[k] : letter, now);
      }
      decoder.Tick(now + keys::kEscapeTimeoutMs);
      Check(decoder.HasKey());
      keys::Key key = decoder.PopKey();
      Check(key.kind == keys::Key::kExtended && key.code == row.scan_code);
      if (typed_after) {
        Check(decoder.HasKey());
        key = decoder.PopKey();
        Check(key.kind == keys::Key::kCharacter && key.code == letter);
      }
      Check(!decoder.HasKey() && decoder.Deadline() < 0);
    }
  }
  return 0;
}
