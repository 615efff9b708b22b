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
  enum Kind : uint8_t { kCharacter, kExtended, kBreak };
  Kind kind;
  uint8_t code;  // the code-page-437 byte, or the scan code of an extended key
};

// How long a lone Esc waits for the rest of a sequence.
inline constexpr int64_t kEscapeTimeoutMs = 50;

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

  bool HasKey() const { return head_ != tail_; }
  Key PopKey();
  // When Tick must next be called, or -1 while nothing is unfinished.
  int64_t Deadline() const;

 private:
  void Push(Key key);
  void PushCharacter(uint8_t byte) { Push(Key{Key::kCharacter, byte}); }
  void FeedFresh(uint8_t byte, int64_t now_ms);
  void ResolveEscape();
  void ResolveUtf8(uint8_t byte, int64_t now_ms);
  void FlushPendingAsBytes();

  static constexpr int kPendingCapacity = 16;
  static constexpr int kQueueCapacity = 32;
  uint8_t pending_[kPendingCapacity] = {};
  int pending_length_ = 0;
  int utf8_expected_ = 0;  // total length of the UTF-8 sequence being read, 0 for escapes
  int64_t pending_since_ = 0;
  Key queue_[kQueueCapacity] = {};
  int head_ = 0;
  int tail_ = 0;
};

}  // namespace keys
