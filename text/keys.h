// Turns the bytes a terminal sends into PC keys; pure, fed bytes and clock ticks.
#pragma once

#include <cstdint>

namespace keys {

// PC scan codes of the keys that have no character.
enum ScanCode : uint8_t {
  kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63,
  kF6 = 64, kF7 = 65, kF8 = 66, kF9 = 67, kF10 = 68,
  kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77,
  kEnd = 79, kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83,
  kF11 = 133, kF12 = 134,
  kShiftTab = 15,  // Shift-Tab: the PC keyboard gives no character for it, only its scan code
  kCtrlAt = 3,     // Ctrl-@ (a NUL byte) has no character either
};

struct Key {
  enum Kind : uint8_t { kCharacter, kExtended, kBreak, kQuit };  // kQuit: Ctrl-\, the whole chain ends
  Kind kind;
  uint8_t code;  // the code-page-437 byte, or the scan code of an extended key
};

// How long an unfinished sequence waits for its next byte: a lone Esc for the
// rest of a key, and each byte of a slow link for the one after it.
inline constexpr int64_t kEscapeTimeoutMs = 50;

// What a decoder holds but has not given out, so that the next program of a
// chain can take it over: decoded keys, then the bytes of an unfinished key.
struct Unread {
  static constexpr int kKeyCapacity = 32;
  static constexpr int kByteCapacity = 16;
  uint8_t key_count;
  uint8_t byte_count;
  Key keys[kKeyCapacity];
  uint8_t bytes[kByteCapacity];
};

// The keys the terminal's own description names, each sequence with the PC
// key it is: Esc-started ones, and DEL where that is the Delete key.
struct TerminalKeys {
  static constexpr int kCapacity = 24;
  static constexpr int kLongest = Unread::kByteCapacity;  // a longer sequence could never be held
  struct Row {
    uint8_t length;
    uint8_t bytes[kLongest];
    uint8_t scan_code;
  };
  int count;
  Row rows[kCapacity];
};

// How bytes read against a table of sequences: no row starts so, some row
// goes on from them, a row is exactly them, or both of the last two.
enum class Match : uint8_t { kNone, kPrefix, kExact, kExactOrLonger };

// Gives the terminal's keys when the decoder first needs them (null: it has none).
using TerminalKeysSource = const TerminalKeys* (*)();

class KeyDecoder {
 public:
  // Without a source only the built-in table is known.
  constexpr explicit KeyDecoder(TerminalKeysSource terminal_keys = nullptr) : terminal_keys_(terminal_keys) {}

  // One byte of input, arriving at `now_ms`.
  void Feed(uint8_t byte, int64_t now_ms);
  // No byte came until `now_ms`: an unfinished sequence whose last byte is
  // older than the time-out is given as the keys of its bytes (a lone Esc
  // becomes Esc), or as the key it already is.
  void Tick(int64_t now_ms);
  // The input ended: whatever is unfinished is given as the keys of its bytes.
  void EndOfInput();
  // Forgets every key and unfinished sequence (Ctrl-Break discards typed keys).
  void Discard();

  // `counter` holds how many cursor position reports (CSI row ; column R) are
  // still to come, for the whole chain: while it is above 0 such a sequence is
  // the terminal's answer, taken off the count and never a key (its form is
  // that of a modified F3). Null: none are expected.
  void ExpectCursorReports(uint8_t* counter) { reports_expected_ = counter; }
  // The keyboard sends code-page-437 bytes, not UTF-8: bytes above 127 are
  // characters of their own.
  void ReadCodePage437(bool code_page_437) { code_page_437_ = code_page_437; }

  // A cursor query went unanswered in its time: its answer may still come.
  void CursorReportOverdue() {
    if (reports_expected_ != nullptr && *reports_expected_ < 255) ++*reports_expected_;
  }

  // Moves what is held but not given out into `unread`, leaving nothing.
  void Give(Unread* unread);
  // Takes over what another decoder gave, before anything fed since; an
  // `unread` another program could have spoilt is read within its bounds.
  void Take(const Unread& unread, int64_t now_ms);

  bool HasKey() const { return head_ != tail_; }
  Key PopKey();
  // When Tick must next be called, or -1 while nothing is unfinished.
  int64_t Deadline() const;

 private:
  void Push(Key key);
  void PushCharacter(uint8_t byte) { Push(Key{Key::kCharacter, byte}); }
  void FeedFresh(uint8_t byte, int64_t now_ms);
  void FeedSequence(uint8_t byte, int64_t now_ms);
  void CompleteSequence();
  void ResolveUtf8(uint8_t byte, int64_t now_ms);
  void FlushPendingAsBytes();
  void GiveUpSequence();
  void ReleaseHeld(const uint8_t* more, int more_count, int64_t now_ms);
  bool IsCursorReport() const;
  bool MayBeCursorReport(const uint8_t* bytes, int length) const;
  Match LookUpKey(const uint8_t* bytes, int length, uint8_t* scan_code) const;

  static constexpr int kPendingCapacity = Unread::kByteCapacity;
  static constexpr int kQueueCapacity = Unread::kKeyCapacity + 1;  // one slot stays free
  uint8_t pending_[kPendingCapacity] = {};
  int pending_length_ = 0;
  int utf8_expected_ = 0;     // total length of the UTF-8 sequence being read, 0 for escapes
  bool skipping_ = false;     // a control sequence too long to keep: its bytes up to the final go
  bool intermediates_ = false;  // an intermediate byte came: only more of them, or the final, may follow
  uint8_t held_length_ = 0;     // the pending bytes up to here are a key, which a longer one may yet overrule
  uint8_t held_scan_code_ = 0;
  int64_t pending_since_ = 0;
  Key queue_[kQueueCapacity] = {};
  int head_ = 0;
  int tail_ = 0;
  uint8_t* reports_expected_ = nullptr;
  bool code_page_437_ = false;
  TerminalKeysSource terminal_keys_;
};

}  // namespace keys
