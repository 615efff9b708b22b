// The readers of binary art, fed one byte at a time: .BIN, the text mode's
// memory as it stands (a character and an attribute a cell, its width's cells
// a row), and XBin, the same with a header, a palette and a font of its own
// and runs of cells compressed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "art/canvas.h"

namespace art {

class BinReader {
 public:
  explicit BinReader(Canvas& canvas) : canvas_(canvas) {}
  void Feed(uint8_t byte);
  // A character without its attribute at the end.
  bool HalfCell() const { return half_; }

 private:
  Canvas& canvas_;
  size_t cell_ = 0;
  uint8_t character_ = 0;
  bool half_ = false;
};

inline constexpr std::string_view kXBinId = "XBIN\x1a";  // the first bytes of every XBin
inline constexpr size_t kXBinHeaderSize = 11;
inline constexpr size_t kXBinPaletteSize = 48;
inline constexpr uint8_t kXBinPaletteFlag = 0x01;
inline constexpr uint8_t kXBinFontFlag = 0x02;
inline constexpr uint8_t kXBinCompressFlag = 0x04;
inline constexpr uint8_t kXBinNonBlinkFlag = 0x08;
inline constexpr uint8_t kXBin512Flag = 0x10;
inline constexpr int kXBinLargestFont = 32;

struct XBinHeader {
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t font_height = 16;
  uint8_t flags = 0;

  // A font height of 0 is the VGA's 16.
  int FontLines() const { return font_height == 0 ? 16 : font_height; }
};

class XBinReader {
 public:
  // The canvas takes the header's width once the header is read.
  explicit XBinReader(Canvas& canvas) : canvas_(canvas) {}

  // False once every cell the header promises is read, or the header is no XBin's.
  bool Feed(uint8_t byte);

  bool HeaderRead() const { return state_ != State::kHeader; }
  // Why the header is refused; empty when it is not.
  const std::string& Refusal() const { return refusal_; }
  const XBinHeader& Header() const { return header_; }
  // Rows wholly read; the header's height once the image is whole.
  int RowsRead() const;
  bool Whole() const { return cells_ > 0 ? cell_ == cells_ : state_ == State::kDone; }

 private:
  enum class State : uint8_t { kHeader, kPalette, kFont, kRunHead, kRunCharacter, kRunAttribute, kCells, kDone, kRefused };

  void HeaderDone();
  void StartImage();
  void Emit(uint8_t character, uint8_t attribute);

  Canvas& canvas_;
  State state_ = State::kHeader;
  uint8_t header_bytes_[kXBinHeaderSize] = {};
  XBinHeader header_;
  std::string refusal_;
  size_t skip_ = 0;          // palette or font bytes still to pass over
  uint64_t cells_ = 0;       // cells the header promises
  uint64_t cell_ = 0;        // cells read
  // The run being read: its kind (bits 6-7 of its first byte) and cells left.
  uint8_t run_kind_ = 0;
  int run_left_ = 0;
  uint8_t character_ = 0;
  uint8_t attribute_ = 0;
  bool have_character_ = false;
  size_t header_at_ = 0;
};

}  // namespace art
