// Reading PSF 1 and PSF 2 console fonts through zlib, which reads plain files
// as they stand.
#include "fonts/psf_font.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "os/os.h"
#include "text/glyphs.h"

namespace fonts {
namespace {

// Far above any console font (512 glyphs of 32 x 32 with a table), so that a
// wrong file named by mistake is not read whole.
constexpr size_t kMaxFontBytes = 1 << 20;

constexpr uint8_t kPsf1Magic[2] = {0x36, 0x04};
constexpr uint8_t kPsf1Mode512 = 0x01;
constexpr uint8_t kPsf1ModeHasTable = 0x02;
constexpr uint8_t kPsf1ModeHasSequences = 0x04;
constexpr uint16_t kPsf1Separator = 0xFFFF;  // ends a glyph's entry
constexpr uint16_t kPsf1StartSequence = 0xFFFE;

constexpr uint8_t kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint32_t kPsf2HasTable = 0x01;
constexpr uint8_t kPsf2Separator = 0xFF;
constexpr uint8_t kPsf2StartSequence = 0xFE;
constexpr uint32_t kPsf2HeaderSize = 32;
constexpr uint32_t kMaxGlyphs = 65536;

std::string Printf(const char* format, long a, long b = 0) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

uint32_t Little32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

bool ReadWhole(const char* path, std::string* bytes, FontError* error) {
  int fd = os::OpenFile(path, os::kReadOnly);
  if (fd < 0) {
    error->missing = errno == ENOENT;
    error->reason = std::strerror(errno);
    return false;
  }
  os::FileStatus info;
  if (os::StatusOf(fd, &info) && info.kind == os::FileStatus::kFolder) {
    os::Close(fd);
    error->reason = std::strerror(EISDIR);
    return false;
  }
  gzFile file = gzdopen(fd, "rb");
  if (file == nullptr) {
    os::Close(fd);
    error->reason = "cannot be read";
    return false;
  }
  char chunk[16384];
  for (;;) {
    int count = gzread(file, chunk, sizeof chunk);
    if (count < 0) {
      int code = 0;
      const char* message = gzerror(file, &code);
      error->reason = code == Z_ERRNO ? std::strerror(errno) : std::string("damaged compressed data: ") + message;
      gzclose(file);
      return false;
    }
    if (count == 0) break;
    bytes->append(chunk, static_cast<size_t>(count));
    if (bytes->size() > kMaxFontBytes) {
      gzclose(file);
      error->reason = "too large for a console font";
      return false;
    }
  }
  // zlib hands over what a cut-off file holds and tells only when closing.
  if (gzclose(file) == Z_BUF_ERROR) {
    error->reason = "the compressed data ends too early";
    return false;
  }
  return true;
}

// Which glyph each byte takes: the one at the byte's own position when its
// Unicode entry lists the byte's code point, else the first that lists it.
class GlyphChoice {
 public:
  GlyphChoice() {
    for (int& glyph : glyph_) glyph = -1;
  }
  void Listed(uint32_t glyph, uint32_t code_point) {
    for (int byte = 0; byte < kGlyphCount; ++byte) {
      if (glyphs::CodePoint(static_cast<uint8_t>(byte)) != code_point) continue;
      if (glyph_[byte] < 0 || glyph == static_cast<uint32_t>(byte)) glyph_[byte] = static_cast<int>(glyph);
    }
  }
  void InOrder() {
    for (int byte = 0; byte < kGlyphCount; ++byte) glyph_[byte] = byte;
  }
  // The first byte whose code point no glyph lists, or -1.
  int Unlisted() const {
    for (int byte = 0; byte < kGlyphCount; ++byte) {
      if (glyph_[byte] < 0) return byte;
    }
    return -1;
  }
  int Glyph(int byte) const { return glyph_[byte]; }

 private:
  int glyph_[kGlyphCount];
};

// PSF 1 table: 16-bit code points per glyph, sequences after 0xFFFE, 0xFFFF last.
bool ReadPsf1Table(std::string_view table, uint32_t glyph_count, GlyphChoice* choice) {
  size_t at = 0;
  for (uint32_t glyph = 0; glyph < glyph_count; ++glyph) {
    bool in_sequence = false;
    for (;;) {
      if (at + 2 > table.size()) return false;
      uint16_t value = static_cast<uint16_t>(static_cast<uint8_t>(table[at]) | static_cast<uint8_t>(table[at + 1]) << 8);
      at += 2;
      if (value == kPsf1Separator) break;
      if (value == kPsf1StartSequence) {
        in_sequence = true;
      } else if (!in_sequence) {
        choice->Listed(glyph, value);
      }
    }
  }
  return true;
}

// One UTF-8 character of a PSF 2 table at `*at`; false when it is not one.
bool NextUtf8(std::string_view table, size_t* at, uint32_t* code_point) {
  uint8_t lead = static_cast<uint8_t>(table[*at]);
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x06 ? 2 : (lead >> 4) == 0x0E ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || *at + length > table.size()) return false;
  uint32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    uint8_t next = static_cast<uint8_t>(table[*at + i]);
    if ((next & 0xC0) != 0x80) return false;
    value = (value << 6) | (next & 0x3F);
  }
  *at += length;
  *code_point = value;
  return true;
}

// PSF 2 table: UTF-8 characters per glyph, sequences after 0xFE, 0xFF last.
bool ReadPsf2Table(std::string_view table, uint32_t glyph_count, GlyphChoice* choice) {
  size_t at = 0;
  for (uint32_t glyph = 0; glyph < glyph_count; ++glyph) {
    bool in_sequence = false;
    for (;;) {
      if (at >= table.size()) return false;
      uint8_t byte = static_cast<uint8_t>(table[at]);
      if (byte == kPsf2Separator) {
        ++at;
        break;
      }
      if (byte == kPsf2StartSequence) {
        ++at;
        in_sequence = true;
        continue;
      }
      uint32_t code_point = 0;
      if (!NextUtf8(table, &at, &code_point)) return false;
      if (!in_sequence) choice->Listed(glyph, code_point);
    }
  }
  return true;
}

}  // namespace

bool LoadFont(const char* path, Font* font, FontError* error) {
  std::string bytes;
  if (!ReadWhole(path, &bytes, error)) return false;
  std::string_view data(bytes);
  uint32_t glyph_count = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  size_t glyph_bytes = 0;
  size_t glyphs_at = 0;
  bool has_table = false;
  bool psf1 = false;
  if (data.size() >= 4 && std::memcmp(data.data(), kPsf1Magic, 2) == 0) {
    psf1 = true;
    uint8_t mode = static_cast<uint8_t>(data[2]);
    glyph_count = (mode & kPsf1Mode512) != 0 ? 512 : 256;
    width = 8;
    height = static_cast<uint8_t>(data[3]);
    glyph_bytes = height;
    glyphs_at = 4;
    has_table = (mode & (kPsf1ModeHasTable | kPsf1ModeHasSequences)) != 0;
  } else if (data.size() >= kPsf2HeaderSize && std::memcmp(data.data(), kPsf2Magic, 4) == 0) {
    uint32_t header_size = Little32(data, 8);
    uint32_t flags = Little32(data, 12);
    glyph_count = Little32(data, 16);
    glyph_bytes = Little32(data, 20);
    height = Little32(data, 24);
    width = Little32(data, 28);
    glyphs_at = header_size;
    has_table = (flags & kPsf2HasTable) != 0;
    if (header_size < kPsf2HeaderSize || header_size > data.size() || glyph_count > kMaxGlyphs ||
        (width == 8 && glyph_bytes != height)) {
      error->reason = "a damaged PSF 2 header";
      return false;
    }
  } else {
    error->reason = "not a PSF console font";
    return false;
  }
  if (width != kGlyphWidth || height != kGlyphHeight) {
    error->reason = Printf("glyphs of %ld x %ld pixels, not 8 x 16", width, height);
    return false;
  }
  if (glyph_count < kGlyphCount) {
    error->reason = Printf("%ld glyphs, fewer than the 256 of code page 437", glyph_count);
    return false;
  }
  size_t table_at = glyphs_at + glyph_count * glyph_bytes;
  if (table_at > data.size()) {
    error->reason = "the file ends inside its glyphs";
    return false;
  }
  GlyphChoice choice;
  if (has_table) {
    std::string_view table = data.substr(table_at);
    if (!(psf1 ? ReadPsf1Table(table, glyph_count, &choice) : ReadPsf2Table(table, glyph_count, &choice))) {
      error->reason = "a damaged Unicode table";
      return false;
    }
    int byte = choice.Unlisted();
    if (byte >= 0) {
      error->reason = Printf("no glyph for U+%04lX, the character of code %ld in code page 437",
                             glyphs::CodePoint(static_cast<uint8_t>(byte)), byte);
      return false;
    }
  } else {
    choice.InOrder();
  }
  for (int byte = 0; byte < kGlyphCount; ++byte) {
    std::memcpy(font->rows[byte], data.data() + glyphs_at + static_cast<size_t>(choice.Glyph(byte)) * glyph_bytes,
                kGlyphHeight);
  }
  return true;
}

}  // namespace fonts
