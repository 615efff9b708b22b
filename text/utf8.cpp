// UTF-8 by RFC 3629: no overlong forms, no surrogates, nothing beyond U+10FFFF.
#include "text/utf8.h"

#include <cstring>

#include "text/bounded_string.h"
#include "text/glyphs.h"

namespace utf8 {
namespace {

constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
constexpr uint32_t kByteOrderMark = 0xFEFF;

int LengthOf(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;  // a continuation byte, or one that never starts UTF-8
}

bool Acceptable(uint32_t code_point, int length) {
  return code_point >= kSmallest[length] && code_point <= 0x10FFFF && !(code_point >= 0xD800 && code_point <= 0xDFFF);
}

}  // namespace

void Scan::Feed(uint8_t byte) {
  if (!valid_) return;
  if (expected_ > 0) {
    if ((byte & 0xC0) != 0x80) {
      valid_ = false;
      return;
    }
    code_point_ = (code_point_ << 6) | (byte & 0x3F);
    if (--expected_ > 0) return;
    if (!Acceptable(code_point_, length_)) {
      valid_ = false;
      return;
    }
    ++multibyte_;
    if (glyphs::ByteForCodePoint(code_point_) >= 0) ++shown_;
    return;
  }
  int length = LengthOf(byte);
  if (length == 0) {
    valid_ = false;
  } else if (length > 1) {
    length_ = length;
    expected_ = length - 1;
    code_point_ = byte & (0x7F >> length);
  }
}

void Scan::Feed(const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count && valid_;) {
    // Most of a text is ASCII, which between characters changes nothing:
    // passed over eight bytes at a time.
    if (expected_ == 0) {
      uint64_t eight;
      if (i + 8 <= count && (std::memcpy(&eight, bytes + i, 8), (eight & 0x8080808080808080ull) == 0)) {
        i += 8;
        continue;
      }
      if (bytes[i] < 0x80) {
        ++i;
        continue;
      }
    }
    Feed(bytes[i++]);
  }
}

bool IsUtf8Text(std::string_view text) {
  Scan scan;
  scan.Feed(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return scan.IsUtf8Text();
}

size_t CharacterLength(std::string_view text, size_t index) {
  int length = LengthOf(ByteAt(text, index));
  if (length == 0 || index + static_cast<size_t>(length) > text.size()) return 0;
  uint32_t code_point = ByteAt(text, index) & (0x7F >> (length == 1 ? 0 : length));
  for (int i = 1; i < length; ++i) {
    uint8_t byte = ByteAt(text, index + static_cast<size_t>(i));
    if ((byte & 0xC0) != 0x80) return 0;
    code_point = (code_point << 6) | (byte & 0x3F);
  }
  return Acceptable(code_point, length) ? static_cast<size_t>(length) : 0;
}

size_t Decoder::Emit(uint32_t code_point, uint8_t* out) {
  bool first = !started_;
  started_ = true;
  if (first && code_point == kByteOrderMark) return 0;
  int byte = glyphs::ByteForCodePoint(code_point);
  if (byte < 0) {
    ++substituted_;
    last_code_point_ = code_point;
    byte = kSubstitute;
  }
  out[0] = static_cast<uint8_t>(byte);
  return 1;
}

size_t Decoder::Feed(uint8_t byte, uint8_t* out) {
  size_t count = 0;
  if (expected_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      code_point_ = (code_point_ << 6) | (byte & 0x3F);
      if (--expected_ > 0) return 0;
      if (Acceptable(code_point_, length_)) return Emit(code_point_, out);
      ++substituted_;
      last_code_point_ = 0xFFFD;
      out[0] = kSubstitute;
      return 1;
    }
    // The sequence broke off: it stands for one character that is not there.
    expected_ = 0;
    ++substituted_;
    last_code_point_ = 0xFFFD;
    out[count++] = kSubstitute;
  }
  int length = LengthOf(byte);
  if (length == 1) return count + Emit(byte, out + count);
  if (length == 0) {
    ++substituted_;
    last_code_point_ = 0xFFFD;
    out[count++] = kSubstitute;
    started_ = true;
    return count;
  }
  length_ = length;
  expected_ = length - 1;
  code_point_ = byte & (0x7F >> length);
  return count;
}

size_t Decoder::Finish(uint8_t* out) {
  if (expected_ == 0) return 0;
  expected_ = 0;
  ++substituted_;
  last_code_point_ = 0xFFFD;
  out[0] = kSubstitute;
  return 1;
}

size_t FromCodePage437(std::string_view text, char* out, size_t capacity) {
  size_t length = 0;
  for (char character : text) {
    const glyphs::Utf8Glyph& glyph = glyphs::Utf8(static_cast<uint8_t>(character));
    uint8_t byte = static_cast<uint8_t>(character);
    // ASCII stays itself (byte 0 too, though its glyph is a blank).
    if (byte < 0x80) {
      if (length + 1 > capacity) break;
      out[length++] = character;
      continue;
    }
    if (length + glyph.length > capacity) break;
    for (int i = 0; i < glyph.length; ++i) out[length++] = glyph.bytes[i];
  }
  return length;
}

}  // namespace utf8
