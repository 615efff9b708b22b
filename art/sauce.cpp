// Reading and writing the SAUCE record: little-endian numbers at fixed offsets.
#include "art/sauce.h"

#include <cstring>

namespace art {
namespace {

constexpr char kId[] = "SAUCE00";
constexpr char kCommentId[] = "COMNT";

// The record's fields, by their offsets in its 128 bytes.
constexpr size_t kTitleAt = 7, kTitleSize = 35;
constexpr size_t kAuthorAt = 42, kAuthorSize = 20;
constexpr size_t kGroupAt = 62, kGroupSize = 20;
constexpr size_t kDateAt = 82, kDateSize = 8;
constexpr size_t kFileSizeAt = 90;
constexpr size_t kDataTypeAt = 94;
constexpr size_t kFileTypeAt = 95;
constexpr size_t kInfoAt = 96;
constexpr size_t kCommentsAt = 104;
constexpr size_t kFlagsAt = 105;
constexpr size_t kFontAt = 106, kFontSize = 22;

bool IsRecord(const uint8_t* bytes) { return std::memcmp(bytes, kId, sizeof kId - 1) == 0; }

// A text field: padded with blanks or NULs, either of which ends it.
std::string Field(const uint8_t* record, size_t at, size_t size) {
  size_t length = size;
  while (length > 0 && (record[at + length - 1] == ' ' || record[at + length - 1] == 0)) --length;
  std::string text(reinterpret_cast<const char*>(record + at), length);
  size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

uint16_t Word(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

void PutWord(std::string& out, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

void PutText(std::string& out, size_t at, size_t size, const std::string& text, char pad) {
  for (size_t i = 0; i < size; ++i) out[at + i] = i < text.size() ? text[i] : pad;
}

}  // namespace

Sauce ReadSauce(std::span<const uint8_t> file) {
  Sauce sauce;
  sauce.art_end = file.size();
  if (file.size() < kSauceSize) return sauce;
  size_t start = file.size() - kSauceSize;
  const uint8_t* record = file.data() + start;
  if (!IsRecord(record)) return sauce;
  sauce.present = true;
  sauce.title = Field(record, kTitleAt, kTitleSize);
  sauce.author = Field(record, kAuthorAt, kAuthorSize);
  sauce.group = Field(record, kGroupAt, kGroupSize);
  sauce.date = Field(record, kDateAt, kDateSize);
  sauce.file_size = static_cast<uint32_t>(Word(record + kFileSizeAt) | Word(record + kFileSizeAt + 2) << 16);
  sauce.data_type = record[kDataTypeAt];
  sauce.file_type = record[kFileTypeAt];
  for (int i = 0; i < 4; ++i) sauce.info[i] = Word(record + kInfoAt + 2 * i);
  sauce.comment_lines = record[kCommentsAt];
  sauce.flags = record[kFlagsAt];
  sauce.font = Field(record, kFontAt, kFontSize);
  // The comment block counts only where it stands.
  size_t comments = sizeof kCommentId - 1 + kCommentLineSize * sauce.comment_lines;
  if (sauce.comment_lines > 0 && comments <= start &&
      std::memcmp(file.data() + start - comments, kCommentId, sizeof kCommentId - 1) == 0) {
    start -= comments;
  }
  if (start > 0 && file[start - 1] == kEndOfFile) {
    --start;
    sauce.eof_before = true;
  }
  sauce.art_end = start;
  return sauce;
}

std::string FormatSauce(const SauceFields& fields) {
  std::string out(1 + kSauceSize, '\0');
  out[0] = static_cast<char>(kEndOfFile);
  std::memcpy(out.data() + 1, kId, sizeof kId - 1);
  const size_t base = 1;
  PutText(out, base + kTitleAt, kTitleSize, fields.title, ' ');
  PutText(out, base + kAuthorAt, kAuthorSize, "", ' ');
  PutText(out, base + kGroupAt, kGroupSize, "", ' ');
  PutText(out, base + kDateAt, kDateSize, fields.date, ' ');
  PutWord(out, base + kFileSizeAt, fields.file_size, 4);
  out[base + kDataTypeAt] = static_cast<char>(fields.data_type);
  out[base + kFileTypeAt] = static_cast<char>(fields.file_type);
  PutWord(out, base + kInfoAt, fields.width, 2);
  PutWord(out, base + kInfoAt + 2, fields.height, 2);
  out[base + kFlagsAt] = static_cast<char>(fields.flags);
  PutText(out, base + kFontAt, kFontSize, fields.font, '\0');
  return out;
}

}  // namespace art
