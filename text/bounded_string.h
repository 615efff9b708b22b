// Fixed-capacity byte strings and the 1-based text helpers every program uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Byte strings are viewed as std::string_view; bytes are read as unsigned.
inline uint8_t ByteAt(std::string_view text, size_t index) {
  return static_cast<uint8_t>(text[index]);
}

// A byte string of at most N bytes; a longer text keeps its first N bytes.
template <size_t N>
class BoundedString {
  static_assert(N >= 1 && N <= 255, "capacities run from 1 to 255 bytes");

 public:
  static constexpr size_t kCapacity = N;

  constexpr BoundedString() = default;
  BoundedString(std::string_view text) { Assign(text); }  // NOLINT: implicit by design

  void Assign(std::string_view text) {
    size_ = static_cast<uint8_t>(text.size() < N ? text.size() : N);
    if (size_ > 0) std::memcpy(data_, text.data(), size_);  // an empty view may hold no pointer
  }
  BoundedString& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }

  void Append(std::string_view text) {
    size_t room = N - size_;
    size_t count = text.size() < room ? text.size() : room;
    if (count > 0) std::memcpy(data_ + size_, text.data(), count);
    size_ = static_cast<uint8_t>(size_ + count);
  }
  void Append(uint8_t byte) {
    if (size_ < N) data_[size_++] = static_cast<char>(byte);
  }

  void Clear() { size_ = 0; }
  size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  const char* Data() const { return data_; }
  uint8_t operator[](size_t index) const { return static_cast<uint8_t>(data_[index]); }
  void Set(size_t index, uint8_t byte) { data_[index] = static_cast<char>(byte); }

  std::string_view View() const { return std::string_view(data_, size_); }
  operator std::string_view() const { return View(); }  // NOLINT: implicit by design

  bool operator==(std::string_view other) const { return View() == other; }

 private:
  uint8_t size_ = 0;
  char data_[N] = {};
};

// 1-based position of the first `byte` in `text`, 0 when absent.
inline size_t FindFirst(std::string_view text, uint8_t byte) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (ByteAt(text, i) == byte) return i + 1;
  }
  return 0;
}

// `count` bytes of `text` from the 1-based `start`; a start below 1 counts as 1,
// a negative count as 0, and the result stops at the end of the text.
inline std::string_view Substring(std::string_view text, long start, long count) {
  if (start < 1) start = 1;
  if (count <= 0 || static_cast<size_t>(start) > text.size()) return {};
  size_t first = static_cast<size_t>(start) - 1;
  size_t available = text.size() - first;
  size_t length = static_cast<size_t>(count) < available ? static_cast<size_t>(count) : available;
  return text.substr(first, length);
}

// The text from the 1-based `start` to its end.
inline std::string_view SubstringFrom(std::string_view text, long start) {
  if (start < 1) start = 1;
  if (static_cast<size_t>(start) > text.size()) return {};
  return text.substr(static_cast<size_t>(start) - 1);
}

// True when the last component of a file name ("\\" or "/" before it) holds
// a ".": the default extension is added to a name without one, whatever dots
// its folders have ("..\\DEMO" is DEMO in the folder above).
inline bool HasExtension(std::string_view name) {
  size_t start = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '\\' || name[i] == '/') start = i + 1;
  }
  return name.find('.', start) != std::string_view::npos;
}

// Only "a" to "z" change; every other byte, those above 127 included, stays.
inline uint8_t UpperCaseLetter(uint8_t byte) {
  return (byte >= 'a' && byte <= 'z') ? static_cast<uint8_t>(byte - 'a' + 'A') : byte;
}

// Whether `text` is `word` but for the letter case of "a" to "z", as the C
// library's strcasecmp compares in the C locale, which the programs keep.
inline bool SameIgnoringCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (UpperCaseLetter(ByteAt(text, i)) != UpperCaseLetter(ByteAt(word, i))) return false;
  }
  return true;
}

// Whether `word` stands somewhere in `text`, in any letter case (strcasestr).
inline bool HoldsIgnoringCase(std::string_view text, std::string_view word) {
  for (size_t start = 0; start + word.size() <= text.size(); ++start) {
    if (SameIgnoringCase(text.substr(start, word.size()), word)) return true;
  }
  return false;
}

template <size_t N>
BoundedString<N> UpperCased(std::string_view text) {
  BoundedString<N> result;
  for (size_t i = 0; i < text.size(); ++i) result.Append(UpperCaseLetter(ByteAt(text, i)));
  return result;
}

// As much of `text` as fits after the `*length` bytes `out` (`capacity` bytes)
// holds, the rest cut: for a line longer than any BoundedString.
inline void AppendCut(char* out, size_t capacity, size_t* length, std::string_view text) {
  size_t taken = text.size() < capacity - *length ? text.size() : capacity - *length;
  if (taken == 0) return;  // an empty view may hold no pointer, which memcpy must not get
  std::memcpy(out + *length, text.data(), taken);
  *length += taken;
}

// Decimal text of a number, written into `out` (at least 12 bytes); returns the length.
inline size_t FormatDecimal(int64_t value, char* out) {
  char digits[24];
  size_t count = 0;
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  size_t length = 0;
  if (value < 0) out[length++] = '-';
  while (count > 0) out[length++] = digits[--count];
  return length;
}

// The number a setting of the environment holds: decimal digits only, up to a
// million; -1 for anything else, or none.
inline int ParseSettingNumber(const char* text) {
  if (text == nullptr || *text == '\0') return -1;
  long value = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return -1;
    value = value * 10 + (*p - '0');
    if (value > 1000000) return -1;
  }
  return static_cast<int>(value);
}
