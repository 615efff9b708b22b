// The key sequences of xterm, VT220, rxvt and the Linux console, and the decoder.
#include "text/key_decoder.h"

#include <cstring>

#include "text/glyphs.h"

namespace keys {
namespace {

constexpr uint8_t kEsc = 0x1B;

struct SequenceRow {
  const char* bytes;
  uint8_t scan_code;
};

constexpr SequenceRow kSequences[] = {
    // xterm, normal and application cursor mode
    {"\x1bOP", kF1},      {"\x1bOQ", kF2},      {"\x1bOR", kF3},       {"\x1bOS", kF4},
    {"\x1b[P", kF1},      {"\x1b[Q", kF2},      {"\x1b[R", kF3},       {"\x1b[S", kF4},
    {"\x1b[15~", kF5},    {"\x1b[17~", kF6},    {"\x1b[18~", kF7},     {"\x1b[19~", kF8},
    {"\x1b[20~", kF9},    {"\x1b[21~", kF10},   {"\x1b[23~", kF11},    {"\x1b[24~", kF12},
    {"\x1b[A", kUp},      {"\x1b[B", kDown},    {"\x1b[C", kRight},    {"\x1b[D", kLeft},
    {"\x1b[H", kHome},    {"\x1b[F", kEnd},
    {"\x1bOA", kUp},      {"\x1bOB", kDown},    {"\x1bOC", kRight},    {"\x1bOD", kLeft},
    {"\x1bOH", kHome},    {"\x1bOF", kEnd},
    {"\x1b[2~", kInsert}, {"\x1b[3~", kDelete}, {"\x1b[5~", kPageUp},  {"\x1b[6~", kPageDown},
    // VT220 and rxvt
    {"\x1b[11~", kF1},    {"\x1b[12~", kF2},    {"\x1b[13~", kF3},     {"\x1b[14~", kF4},
    {"\x1b[1~", kHome},   {"\x1b[4~", kEnd},    {"\x1b[7~", kHome},    {"\x1b[8~", kEnd},
    // Linux console
    {"\x1b[[A", kF1},     {"\x1b[[B", kF2},     {"\x1b[[C", kF3},      {"\x1b[[D", kF4},
    {"\x1b[[E", kF5},
};

enum class Match { kNone, kPrefix, kExact };

Match LookUp(const uint8_t* bytes, int length, uint8_t* scan_code) {
  bool prefix = false;
  for (const SequenceRow& row : kSequences) {
    int row_length = static_cast<int>(std::strlen(row.bytes));
    if (row_length < length) continue;
    if (std::memcmp(row.bytes, bytes, static_cast<size_t>(length)) != 0) continue;
    if (row_length == length) {
      *scan_code = row.scan_code;
      return Match::kExact;
    }
    prefix = true;
  }
  return prefix ? Match::kPrefix : Match::kNone;
}

bool IsFinalByte(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }        // ECMA-48 5.4
bool IsParameterByte(uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }    // parameters, intermediates

// Modified keys (xterm's "CSI 1 ; 5 A", "CSI 5 ; 3 ~") are taken as the plain key.
int StripModifiers(const uint8_t* bytes, int length, uint8_t* out) {
  int semicolon = -1;
  for (int i = 2; i < length - 1; ++i) {
    if (bytes[i] == ';') {
      semicolon = i;
      break;
    }
  }
  if (semicolon < 0) return 0;
  uint8_t final_byte = bytes[length - 1];
  int out_length = 0;
  out[out_length++] = kEsc;
  out[out_length++] = '[';
  if (final_byte == '~') {
    for (int i = 2; i < semicolon; ++i) out[out_length++] = bytes[i];
  }
  out[out_length++] = final_byte;
  return out_length;
}

}  // namespace

void KeyDecoder::Push(Key key) {
  int next = (tail_ + 1) % kQueueCapacity;
  if (next == head_) return;  // a full queue drops keys, as a full keyboard buffer did
  queue_[tail_] = key;
  tail_ = next;
}

Key KeyDecoder::PopKey() {
  Key key = queue_[head_];
  head_ = (head_ + 1) % kQueueCapacity;
  return key;
}

int64_t KeyDecoder::Deadline() const {
  return pending_length_ == 0 ? -1 : pending_since_ + kEscapeTimeoutMs;
}

void KeyDecoder::Discard() {
  pending_length_ = 0;
  utf8_expected_ = 0;
  head_ = tail_ = 0;
}

void KeyDecoder::FlushPendingAsBytes() {
  for (int i = 0; i < pending_length_; ++i) PushCharacter(pending_[i]);
  pending_length_ = 0;
  utf8_expected_ = 0;
}

void KeyDecoder::Tick(int64_t now_ms) {
  if (pending_length_ > 0 && now_ms - pending_since_ >= kEscapeTimeoutMs) FlushPendingAsBytes();
}

void KeyDecoder::EndOfInput() { FlushPendingAsBytes(); }

void KeyDecoder::FeedFresh(uint8_t byte, int64_t now_ms) {
  if (byte == kEsc) {
    pending_[0] = byte;
    pending_length_ = 1;
    utf8_expected_ = 0;
    pending_since_ = now_ms;
  } else if (byte == 0x03) {
    Push(Key{Key::kBreak, 0});  // ETX: Ctrl-C arriving as a byte
  } else if (byte == 0x00) {
    Push(Key{Key::kExtended, kCtrlAt});
  } else if (byte == 0x7F) {
    PushCharacter(8);  // DEL: what terminals send for Backspace
  } else if (byte < 0x80) {
    PushCharacter(byte);
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    pending_[0] = byte;
    pending_length_ = 1;
    utf8_expected_ = byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    pending_since_ = now_ms;
  } else {
    PushCharacter(byte);  // not UTF-8: taken as the code-page-437 byte itself
  }
}

void KeyDecoder::ResolveUtf8(uint8_t byte, int64_t now_ms) {
  if ((byte & 0xC0) != 0x80) {
    FlushPendingAsBytes();
    FeedFresh(byte, now_ms);
    return;
  }
  pending_[pending_length_++] = byte;
  if (pending_length_ < utf8_expected_) return;
  uint32_t code_point = pending_[0] & (0x7F >> utf8_expected_);
  for (int i = 1; i < utf8_expected_; ++i) code_point = (code_point << 6) | (pending_[i] & 0x3F);
  static constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  bool valid = code_point >= kSmallest[utf8_expected_] && code_point <= 0x10FFFF &&
               !(code_point >= 0xD800 && code_point <= 0xDFFF);
  if (!valid) {
    FlushPendingAsBytes();
    return;
  }
  pending_length_ = 0;
  utf8_expected_ = 0;
  int byte_for_character = glyphs::ByteForCodePoint(code_point);
  if (byte_for_character >= 0) PushCharacter(static_cast<uint8_t>(byte_for_character));
}

void KeyDecoder::ResolveEscape() {
  uint8_t scan_code = 0;
  Match match = LookUp(pending_, pending_length_, &scan_code);
  if (match == Match::kExact) {
    Push(Key{Key::kExtended, scan_code});
    pending_length_ = 0;
    return;
  }
  if (match == Match::kPrefix) return;
  uint8_t last = pending_[pending_length_ - 1];
  if (IsParameterByte(last) && pending_length_ < kPendingCapacity) return;
  if (IsFinalByte(last)) {
    // A complete sequence: a modified key, or one this table does not know (dropped).
    uint8_t plain[kPendingCapacity];
    int plain_length = pending_[1] == '[' ? StripModifiers(pending_, pending_length_, plain) : 0;
    if (plain_length > 0 && LookUp(plain, plain_length, &scan_code) == Match::kExact) {
      Push(Key{Key::kExtended, scan_code});
    }
    pending_length_ = 0;
    return;
  }
  if (IsParameterByte(last)) {
    pending_length_ = 0;  // too long to be a key
    return;
  }
  // A control byte broke the sequence: what came before it is typed text.
  pending_length_--;
  FlushPendingAsBytes();
  FeedFresh(last, pending_since_);
}

void KeyDecoder::Feed(uint8_t byte, int64_t now_ms) {
  if (pending_length_ == 0) {
    FeedFresh(byte, now_ms);
    return;
  }
  if (utf8_expected_ > 0) {
    ResolveUtf8(byte, now_ms);
    return;
  }
  if (pending_length_ == 1) {
    if (byte == '[' || byte == 'O') {
      pending_[pending_length_++] = byte;
      return;
    }
    // Esc followed by anything else is Esc, then that key.
    PushCharacter(kEsc);
    pending_length_ = 0;
    FeedFresh(byte, now_ms);
    return;
  }
  pending_[pending_length_++] = byte;
  ResolveEscape();
}

}  // namespace keys
