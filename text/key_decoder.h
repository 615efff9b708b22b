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
  kCtrlAt = 3,  // Ctrl-@ (a NUL byte) has no character either
};

struct Key {
  enum Kind : uint8_t { kCharacter, kExtended, kBreak, kQuit };  // kQuit: Ctrl-\, the whole chain ends
  Kind kind;
  uint8_t code;  // the code-page-437 byte, or the scan code of an extended key
};

// How long a lone Esc waits for the rest of a sequence.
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

class KeyDecoder {
 public:
  // One byte of input, arriving at `now_ms`.
  void Feed(uint8_t byte, int64_t now_ms);
  // No byte came until `now_ms`: an unfinished sequence older than the time-out
  // is given as the keys of its bytes (a lone Esc becomes Esc).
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
  bool IsCursorReport() const;

  static constexpr int kPendingCapacity = Unread::kByteCapacity;
  static constexpr int kQueueCapacity = Unread::kKeyCapacity + 1;  // one slot stays free
  uint8_t pending_[kPendingCapacity] = {};
  int pending_length_ = 0;
  int utf8_expected_ = 0;     // total length of the UTF-8 sequence being read, 0 for escapes
  bool skipping_ = false;     // a control sequence too long to keep: its bytes up to the final go
  bool intermediates_ = false;  // an intermediate byte came: only more of them, or the final, may follow
  int64_t pending_since_ = 0;
  Key queue_[kQueueCapacity] = {};
  int head_ = 0;
  int tail_ = 0;
  uint8_t* reports_expected_ = nullptr;
  bool code_page_437_ = false;
};

}  // namespace keys
