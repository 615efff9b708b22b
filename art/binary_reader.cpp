// .BIN and XBin cell by cell; an XBin's runs are read as a stream of cells,
// so a run that goes on past the end of a row goes on into the next.
#include "art/binary_reader.h"

#include <cstring>

namespace art {

void BinReader::Feed(uint8_t byte) {
  if (!half_) {
    character_ = byte;
    half_ = true;
    return;
  }
  half_ = false;
  size_t width = static_cast<size_t>(canvas_.Width());
  canvas_.Put(static_cast<int>(cell_ / width), static_cast<int>(cell_ % width), screen::Cell{character_, byte});
  ++cell_;
}

int XBinReader::RowsRead() const {
  if (header_.width == 0) return 0;
  return static_cast<int>(cell_ / header_.width);
}

void XBinReader::HeaderDone() {
  if (std::memcmp(header_bytes_, kXBinId.data(), kXBinId.size()) != 0) {
    refusal_ = "not an XBin: it does not begin with XBIN and Ctrl-Z";
    state_ = State::kRefused;
    return;
  }
  header_.width = static_cast<uint16_t>(header_bytes_[5] | header_bytes_[6] << 8);
  header_.height = static_cast<uint16_t>(header_bytes_[7] | header_bytes_[8] << 8);
  header_.font_height = header_bytes_[9];
  header_.flags = header_bytes_[10];
  if (header_.font_height > kXBinLargestFont) {
    refusal_ = "an XBin whose font is " + std::to_string(header_.font_height) + " lines high, not 1 to 32";
    state_ = State::kRefused;
    return;
  }
  canvas_ = Canvas(header_.width == 0 ? 1 : header_.width);
  cells_ = static_cast<uint64_t>(header_.width) * header_.height;
  if (header_.flags & kXBinPaletteFlag) {
    state_ = State::kPalette;
    skip_ = kXBinPaletteSize;
    return;
  }
  StartImage();
}

void XBinReader::StartImage() {
  if ((header_.flags & kXBinFontFlag) && state_ != State::kFont) {
    skip_ = static_cast<size_t>(header_.FontLines()) * 256 * (header_.flags & kXBin512Flag ? 2 : 1);
    state_ = State::kFont;
    return;
  }
  have_character_ = false;
  state_ = cells_ == 0 ? State::kDone : (header_.flags & kXBinCompressFlag) ? State::kRunHead : State::kCells;
  run_kind_ = 0;
  run_left_ = -1;  // uncompressed: one run of every cell
}

void XBinReader::Emit(uint8_t character, uint8_t attribute) {
  int width = header_.width;
  int row = static_cast<int>(cell_ / static_cast<uint64_t>(width));
  canvas_.Put(row, static_cast<int>(cell_ % static_cast<uint64_t>(width)), screen::Cell{character, attribute});
  ++cell_;
  // Rows below the canvas's last are not kept: reading them would take long for nothing.
  if (cell_ == cells_ || row >= kMostRows) state_ = State::kDone;
}

bool XBinReader::Feed(uint8_t byte) {
  switch (state_) {
    case State::kHeader:
      header_bytes_[header_at_++] = byte;
      if (header_at_ == kXBinHeaderSize) HeaderDone();
      break;
    case State::kPalette:
    case State::kFont:
      if (--skip_ == 0) StartImage();  // after the palette the font, if any; after the font the image
      break;
    case State::kRunHead:
      run_kind_ = byte >> 6;
      run_left_ = (byte & 0x3F) + 1;
      have_character_ = false;
      state_ = run_kind_ == 2 ? State::kRunAttribute : run_kind_ == 0 ? State::kCells : State::kRunCharacter;
      break;
    case State::kRunCharacter:  // the character every cell of the run shows
      character_ = byte;
      if (run_kind_ == 3) {
        state_ = State::kRunAttribute;
      } else {
        state_ = State::kCells;
      }
      break;
    case State::kRunAttribute:  // the attribute every cell of the run has
      attribute_ = byte;
      if (run_kind_ == 3) {
        for (; run_left_ > 0 && state_ != State::kDone; --run_left_) Emit(character_, attribute_);
        if (state_ != State::kDone) state_ = State::kRunHead;
        break;
      }
      state_ = State::kCells;
      break;
    case State::kCells: {
      // The bytes that vary from cell to cell: both, or the one the run does not repeat.
      bool cell_done = false;
      if (run_kind_ == 1 && run_left_ > 0) {
        Emit(character_, byte);
        cell_done = true;
      } else if (run_kind_ == 2 && run_left_ > 0) {
        Emit(byte, attribute_);
        cell_done = true;
      } else if (!have_character_) {
        character_ = byte;
        have_character_ = true;
      } else {
        have_character_ = false;
        Emit(character_, byte);
        cell_done = true;
      }
      if (cell_done && run_left_ > 0 && --run_left_ == 0 && state_ != State::kDone) state_ = State::kRunHead;
      break;
    }
    case State::kDone:
    case State::kRefused:
      return false;
  }
  return state_ != State::kDone && state_ != State::kRefused;
}

}  // namespace art
