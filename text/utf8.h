// Text saved as UTF-8, read as the code-page-437 bytes a screen shows: a text
// that is valid UTF-8 and holds multi-byte characters the screen can show is
// what today's editors write; any other is taken as code page 437 already.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace utf8 {

// What a character code page 437 has no glyph for becomes.
inline constexpr uint8_t kSubstitute = '?';

// Follows bytes and says whether they are UTF-8 text: valid UTF-8 holding
// multi-byte characters, at least half of them ones code page 437 shows.
// Code-page-437 bytes can form valid UTF-8 by chance (block and box bytes
// followed by letters and shades), but then they stand for Arabic, Hebrew or
// Greek-extended characters that the screen has no glyph for.
class Scan {
 public:
  void Feed(uint8_t byte);
  void Feed(const uint8_t* bytes, size_t count);
  // Valid so far, an unfinished sequence at the end allowed.
  bool ValidSoFar() const { return valid_; }
  // No sequence unfinished.
  bool BetweenCharacters() const { return expected_ == 0; }
  // Valid so far, and no more multi-byte characters without a glyph than with one.
  bool Utf8SoFar() const { return valid_ && shown_ * 2 >= multibyte_; }
  // At the end of the bytes: valid and whole, with multi-byte characters.
  bool IsValidUtf8() const { return valid_ && expected_ == 0 && multibyte_ > 0; }
  // At the end of the bytes: valid and whole UTF-8 text.
  bool IsUtf8Text() const { return IsValidUtf8() && Utf8SoFar(); }

 private:
  bool valid_ = true;
  uint32_t multibyte_ = 0;  // multi-byte characters read
  uint32_t shown_ = 0;      // those code page 437 has a glyph for
  int expected_ = 0;        // continuation bytes still to come
  int length_ = 0;          // of the sequence being read
  uint32_t code_point_ = 0;
};

// True when `text` as a whole is UTF-8 text, as Scan judges it.
bool IsUtf8Text(std::string_view text);

// The number of bytes of the one valid UTF-8 character at `index` of `text`
// (an ASCII byte is one), 0 when the bytes there are no UTF-8.
size_t CharacterLength(std::string_view text, size_t index);

// Turns UTF-8 into code-page-437 bytes as they arrive. A character code page
// 437 lacks becomes kSubstitute, and so does a byte that is no UTF-8; a byte
// order mark at the very start is dropped.
class Decoder {
 public:
  // Feeds one byte; returns the number of bytes written to `out` (at most 4).
  size_t Feed(uint8_t byte, uint8_t* out);
  // The end of the bytes: an unfinished sequence becomes one substitute.
  size_t Finish(uint8_t* out);
  // Characters that had no glyph, and the code point of the last of them.
  uint32_t Substituted() const { return substituted_; }
  uint32_t LastSubstitutedCodePoint() const { return last_code_point_; }

 private:
  size_t Emit(uint32_t code_point, uint8_t* out);
  int expected_ = 0;
  int length_ = 0;
  uint32_t code_point_ = 0;
  bool started_ = false;
  uint32_t substituted_ = 0;
  uint32_t last_code_point_ = 0;
};

// `text` (code-page-437 bytes) in UTF-8 into `out` (3 bytes a byte at most);
// returns the length. For file names: a name as a Linux system writes it.
size_t FromCodePage437(std::string_view text, char* out, size_t capacity);

}  // namespace utf8
