// What a drawn screen holds once read: its cells, 80 columns a row and as
// many rows as it runs to, the art's own width and what fell outside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "screen/colours.h"
#include "screen/screen.h"

namespace art {

inline constexpr int kShownColumns = screen::kColumns;
// A cell nothing has written: a blank in light grey on black.
inline constexpr screen::Cell kBlankCell = {' ', screen::kDefaultAttribute};
inline constexpr bool IsBlank(screen::Cell cell) {
  return cell.character == kBlankCell.character && cell.attribute == kBlankCell.attribute;
}
// Rows beyond these are not kept: 400 pages, more than any art holds.
inline constexpr int kMostRows = 10000;

class Canvas {
 public:
  // `width`: the art's columns, at which its text wraps; the first 80 are kept.
  explicit Canvas(int width = kShownColumns) : width_(width < 1 ? 1 : width) {}

  int Width() const { return width_; }
  // 1 + the last row a cell was written on; 0 for none.
  int Height() const { return height_; }

  // Row and column from 0. Cells right of column 80 and below kMostRows are
  // counted, not kept.
  void Put(int row, int column, screen::Cell cell);
  screen::Cell At(int row, int column) const;
  // Every cell blank again, as an erased screen.
  void Clear();

  bool CutRight() const { return cut_right_; }    // a cell past column 80 was written
  bool CutBelow() const { return cut_below_; }    // a cell below kMostRows was written

 private:
  int width_;
  int height_ = 0;
  bool cut_right_ = false;
  bool cut_below_ = false;
  std::vector<screen::Cell> cells_;  // kShownColumns a row
};

}  // namespace art
