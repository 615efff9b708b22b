// The key sequences of xterm, VT220, rxvt and the Linux console, and the decoder,
// which lets the terminal's own entry overrule them.
#include "text/keys.h"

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
    {"\x1b[Z", kShiftTab},
    // VT220 and rxvt
    {"\x1b[11~", kF1},    {"\x1b[12~", kF2},    {"\x1b[13~", kF3},     {"\x1b[14~", kF4},
    {"\x1b[1~", kHome},   {"\x1b[4~", kEnd},    {"\x1b[7~", kHome},    {"\x1b[8~", kEnd},
    // rxvt's shifted keys end in "$", which ECMA-48 counts as an intermediate
    // byte, not a final one (the control forms, "^" and "@", are finals: see
    // kRxvtFinals)
    {"\x1b[2$", kInsert}, {"\x1b[3$", kDelete}, {"\x1b[5$", kPageUp},  {"\x1b[6$", kPageDown},
    {"\x1b[7$", kHome},   {"\x1b[8$", kEnd},    {"\x1b[23$", kF11},    {"\x1b[24$", kF12},
    // VT100 keypad function keys
    {"\x1bOt", kF5},      {"\x1bOu", kF6},      {"\x1bOv", kF7},       {"\x1bOl", kF8},
    {"\x1bOw", kF9},      {"\x1bOx", kF10},
    // Linux console
    {"\x1b[[A", kF1},     {"\x1b[[B", kF2},     {"\x1b[[C", kF3},      {"\x1b[[D", kF4},
    {"\x1b[[E", kF5},     {"\x1b\t", kShiftTab},
};

// rxvt's control and control-shift forms of the "CSI n ~" keys.
constexpr uint8_t kRxvtFinals[] = {'^', '@'};

// What a table makes of some bytes: a row that is exactly them (and its key),
// a row that goes on from them.
struct Found {
  bool exact = false;
  bool longer = false;
  uint8_t scan_code = 0;

  void Row(const uint8_t* row, int row_length, uint8_t row_scan_code, const uint8_t* bytes, int length) {
    if (row_length < length || std::memcmp(row, bytes, static_cast<size_t>(length)) != 0) return;
    if (row_length > length) {
      longer = true;
    } else if (!exact) {
      exact = true;
      scan_code = row_scan_code;
    }
  }
};

Found LookUp(const uint8_t* bytes, int length) {
  Found found;
  for (const SequenceRow& row : kSequences) {
    found.Row(reinterpret_cast<const uint8_t*>(row.bytes), static_cast<int>(std::strlen(row.bytes)), row.scan_code,
              bytes, length);
  }
  return found;
}

Found LookUpOwn(const TerminalKeys& own, const uint8_t* bytes, int length) {
  Found found;
  int count = own.count < TerminalKeys::kCapacity ? own.count : TerminalKeys::kCapacity;
  for (int i = 0; i < count; ++i) {
    const TerminalKeys::Row& row = own.rows[i];
    int row_length = row.length < TerminalKeys::kLongest ? row.length : TerminalKeys::kLongest;
    found.Row(row.bytes, row_length, row.scan_code, bytes, length);
  }
  return found;
}

// ECMA-48 5.4: a control sequence is parameter bytes, then intermediate
// bytes, then one final byte.
bool IsFinalByte(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsParameterByte(uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool IsIntermediateByte(uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }

// The plain key of a modified or rxvt-suffixed one: xterm's "CSI 1 ; 5 A"
// and "CSI 5 ; 3 ~", rxvt's "CSI 5 ^", "ESC O 2 P". 0 when nothing changes.
int PlainForm(const uint8_t* bytes, int length, uint8_t* out) {
  uint8_t final_byte = bytes[length - 1];
  bool rxvt = false;
  for (uint8_t suffix : kRxvtFinals) rxvt = rxvt || final_byte == suffix;
  int end = length - 1;  // the parameters end before the final byte
  for (int i = 2; i < length - 1; ++i) {
    if (bytes[i] == ';') {
      end = i;
      break;
    }
  }
  if (!rxvt && end == length - 1 && !(bytes[1] == 'O' && length > 3)) return 0;
  int out_length = 0;
  out[out_length++] = kEsc;
  out[out_length++] = bytes[1];
  bool numbered = final_byte == '~' || rxvt;
  if (numbered) {
    for (int i = 2; i < end; ++i) out[out_length++] = bytes[i];
  }
  out[out_length++] = rxvt ? '~' : final_byte;
  return out_length;
}

// The answer to a cursor query, CSI row ; column R, or its start (`whole`
// false: no final byte yet).
bool HasReportForm(const uint8_t* bytes, int length, bool whole) {
  if (length < 2 || bytes[1] != '[') return false;
  int end = whole ? length - 1 : length;
  if (whole && (length < 6 || bytes[end] != 'R')) return false;
  int semicolons = 0;
  for (int i = 2; i < end; ++i) {
    if (bytes[i] == ';') {
      if (i == 2 || bytes[i - 1] == ';') return false;
      ++semicolons;
    } else if (bytes[i] < '0' || bytes[i] > '9') {
      return false;
    }
  }
  return whole ? semicolons == 1 && bytes[end - 1] != ';' : semicolons <= 1;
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
  return pending_length_ == 0 && !skipping_ ? -1 : pending_since_ + kEscapeTimeoutMs;
}

void KeyDecoder::Discard() {
  pending_length_ = 0;
  held_length_ = 0;
  utf8_expected_ = 0;
  skipping_ = false;
  intermediates_ = false;
  head_ = tail_ = 0;
}

void KeyDecoder::FlushPendingAsBytes() {
  for (int i = 0; i < pending_length_; ++i) PushCharacter(pending_[i]);
  pending_length_ = 0;
  utf8_expected_ = 0;
}

// A sequence the clock or the input's end cut short: a lone Esc is Esc, and
// Esc with "[" or "O" alone is Alt with that key; the bytes of a control
// sequence cut off after them are no typing.
void KeyDecoder::GiveUpSequence() {
  if (held_length_ > 0) {
    ReleaseHeld(nullptr, 0, pending_since_);
    if (pending_length_ > 0 || skipping_) GiveUpSequence();
    return;
  }
  if (utf8_expected_ > 0) {
    FlushPendingAsBytes();
  } else if (pending_length_ <= 2) {
    FlushPendingAsBytes();
  }
  pending_length_ = 0;
  skipping_ = false;
  intermediates_ = false;
}

void KeyDecoder::ReleaseHeld(const uint8_t* more, int more_count, int64_t now_ms) {
  uint8_t rest[kPendingCapacity + 1];
  int count = 0;
  for (int i = held_length_; i < pending_length_; ++i) rest[count++] = pending_[i];
  for (int i = 0; i < more_count && count < kPendingCapacity + 1; ++i) rest[count++] = more[i];
  Push(Key{Key::kExtended, held_scan_code_});
  pending_length_ = 0;
  held_length_ = 0;
  intermediates_ = false;
  for (int i = 0; i < count; ++i) Feed(rest[i], now_ms);
}

void KeyDecoder::Tick(int64_t now_ms) {
  if ((pending_length_ > 0 || skipping_) && now_ms - pending_since_ >= kEscapeTimeoutMs) GiveUpSequence();
}

void KeyDecoder::EndOfInput() { GiveUpSequence(); }

void KeyDecoder::Give(Unread* unread) {
  unread->key_count = 0;
  while (HasKey() && unread->key_count < Unread::kKeyCapacity) unread->keys[unread->key_count++] = PopKey();
  unread->byte_count = 0;
  for (int i = 0; i < pending_length_ && i < Unread::kByteCapacity; ++i) unread->bytes[unread->byte_count++] = pending_[i];
  Discard();
}

void KeyDecoder::Take(const Unread& unread, int64_t now_ms) {
  int keys = unread.key_count < Unread::kKeyCapacity ? unread.key_count : Unread::kKeyCapacity;
  for (int i = 0; i < keys; ++i) {
    Key key = unread.keys[i];
    if (key.kind == Key::kCharacter || key.kind == Key::kExtended || key.kind == Key::kBreak ||
        key.kind == Key::kQuit) {
      Push(key);
    }
  }
  int bytes = unread.byte_count < Unread::kByteCapacity ? unread.byte_count : Unread::kByteCapacity;
  for (int i = 0; i < bytes; ++i) Feed(unread.bytes[i], now_ms);
}

void KeyDecoder::FeedFresh(uint8_t byte, int64_t now_ms) {
  if (byte == kEsc) {
    pending_[0] = byte;
    pending_length_ = 1;
    utf8_expected_ = 0;
    pending_since_ = now_ms;
  } else if (byte == 0x03) {
    Push(Key{Key::kBreak, 0});  // ETX: Ctrl-C arriving as a byte
  } else if (byte == 0x1C) {
    Push(Key{Key::kQuit, 0});  // FS: Ctrl-\, the quit key of Linux terminals
  } else if (byte == 0x00) {
    Push(Key{Key::kExtended, kCtrlAt});
  } else if (byte == 0x7F) {
    // DEL: what terminals send for Backspace, unless the terminal's own
    // entry makes it its Delete key
    uint8_t scan_code = 0;
    if (LookUpKey(&byte, 1, &scan_code) == Match::kExact) {
      Push(Key{Key::kExtended, scan_code});
    } else {
      PushCharacter(8);
    }
  } else if (byte < 0x80) {
    PushCharacter(byte);
  } else if (byte >= 0xC2 && byte <= 0xF4 && !code_page_437_) {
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
  pending_since_ = now_ms;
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

// CSI row ; column R while the chain still waits for such an answer.
bool KeyDecoder::IsCursorReport() const {
  if (reports_expected_ == nullptr || *reports_expected_ == 0) return false;
  return HasReportForm(pending_, pending_length_, true);
}

// What may still become the answer to a cursor query while one is due: the
// terminal's entry is not read for it, since no key was typed.
bool KeyDecoder::MayBeCursorReport(const uint8_t* bytes, int length) const {
  if (reports_expected_ == nullptr || *reports_expected_ == 0) return false;
  return HasReportForm(bytes, length, false) || HasReportForm(bytes, length, true);
}

// The terminal's own entry first: a sequence it names is its key, whatever
// the built-in table makes of it; a key of either that begins a longer one
// of either waits to see which it is.
Match KeyDecoder::LookUpKey(const uint8_t* bytes, int length, uint8_t* scan_code) const {
  Found own;
  if (terminal_keys_ != nullptr && !MayBeCursorReport(bytes, length)) {
    const TerminalKeys* table = terminal_keys_();
    if (table != nullptr) own = LookUpOwn(*table, bytes, length);
  }
  Found found = own;
  if (bytes[0] == kEsc) {
    Found built_in = LookUp(bytes, length);
    if (!own.exact) found = built_in;
    found.longer = own.longer || built_in.longer;
  }
  *scan_code = found.scan_code;
  if (found.exact) return found.longer ? Match::kExactOrLonger : Match::kExact;
  return found.longer ? Match::kPrefix : Match::kNone;
}

// A complete control sequence: a key of the table, the answer to a cursor
// query, a modified key, or one no table knows, which is dropped whole.
void KeyDecoder::CompleteSequence() {
  uint8_t scan_code = 0;
  if (IsCursorReport()) {
    --*reports_expected_;
  } else {
    uint8_t plain[kPendingCapacity];
    int plain_length = PlainForm(pending_, pending_length_, plain);
    Match match = plain_length > 0 ? LookUpKey(plain, plain_length, &scan_code) : Match::kNone;
    if (match == Match::kExact || match == Match::kExactOrLonger) {
      Push(Key{Key::kExtended, scan_code});
    }
  }
  pending_length_ = 0;
  intermediates_ = false;
}

void KeyDecoder::FeedSequence(uint8_t byte, int64_t now_ms) {
  if (skipping_) {
    if (IsFinalByte(byte)) {
      skipping_ = false;
    } else if (byte < 0x20 || byte > 0x7E) {
      skipping_ = false;
      FeedFresh(byte, now_ms);
    } else {
      pending_since_ = now_ms;
    }
    return;
  }
  // A sequence of a table is taken as it stands, even where it follows no
  // grammar (the Linux console's Shift-Tab is Esc Tab).
  if (pending_length_ < kPendingCapacity) {
    pending_[pending_length_] = byte;
    uint8_t scan_code = 0;
    Match match = LookUpKey(pending_, pending_length_ + 1, &scan_code);
    if (match == Match::kExact) {
      Push(Key{Key::kExtended, scan_code});
      pending_length_ = 0;
      held_length_ = 0;
      intermediates_ = false;
      return;
    }
    if (match == Match::kPrefix || match == Match::kExactOrLonger) {
      ++pending_length_;
      pending_since_ = now_ms;
      if (IsIntermediateByte(byte)) intermediates_ = true;
      if (match == Match::kExactOrLonger) {
        held_length_ = static_cast<uint8_t>(pending_length_);
        held_scan_code_ = scan_code;
      }
      return;
    }
  }
  if (held_length_ > 0) {
    // The longer key did not come: the one held is the key, and what came
    // after it is typing of its own.
    ReleaseHeld(&byte, 1, now_ms);
    return;
  }
  bool in_grammar = IsFinalByte(byte) || IsIntermediateByte(byte) || (IsParameterByte(byte) && !intermediates_);
  if (pending_length_ == 1 && byte != '[' && byte != 'O') in_grammar = false;  // Esc then any other key
  if (!in_grammar) {
    // A control byte, or one that fits no control sequence, breaks it off:
    // the sequence goes (Esc with "[" or "O" alone was Alt with that key),
    // the byte counts on its own.
    GiveUpSequence();
    FeedFresh(byte, now_ms);
    return;
  }
  if (pending_length_ == kPendingCapacity) {
    // Too long for any key: its bytes up to the final one go unseen.
    pending_length_ = 0;
    intermediates_ = false;
    skipping_ = !IsFinalByte(byte);
    pending_since_ = now_ms;
    return;
  }
  pending_[pending_length_++] = byte;
  pending_since_ = now_ms;
  // SS3 takes one final byte after its parameters; CSI may have intermediates.
  if (pending_length_ > 2 && IsFinalByte(byte)) {
    CompleteSequence();
    return;
  }
  if (IsIntermediateByte(byte)) intermediates_ = true;
}

void KeyDecoder::Feed(uint8_t byte, int64_t now_ms) {
  if (skipping_) {
    FeedSequence(byte, now_ms);
    return;
  }
  if (pending_length_ == 0) {
    FeedFresh(byte, now_ms);
    return;
  }
  if (utf8_expected_ > 0) {
    ResolveUtf8(byte, now_ms);
    return;
  }
  FeedSequence(byte, now_ms);
}

}  // namespace keys
