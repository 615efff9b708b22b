// The canvas grows a row at a time as cells are written further down.
#include "art/canvas.h"

namespace art {

void Canvas::Put(int row, int column, screen::Cell cell) {
  if (row < 0 || column < 0) return;
  if (column >= kShownColumns) {
    cut_right_ = true;
    return;
  }
  if (row >= kMostRows) {
    cut_below_ = true;
    return;
  }
  if (row >= height_) {
    cells_.resize(static_cast<size_t>(row + 1) * kShownColumns, kBlankCell);
    height_ = row + 1;
  }
  cells_[static_cast<size_t>(row) * kShownColumns + static_cast<size_t>(column)] = cell;
}

screen::Cell Canvas::At(int row, int column) const {
  if (row < 0 || row >= height_ || column < 0 || column >= kShownColumns) return kBlankCell;
  return cells_[static_cast<size_t>(row) * kShownColumns + static_cast<size_t>(column)];
}

void Canvas::Clear() {
  cells_.clear();
  height_ = 0;
}

}  // namespace art
