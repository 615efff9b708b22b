// The screen model: an 80 x 25 window of cells and its cursor.
#pragma once

#include <cstdint>

namespace screen {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

struct Cell {
  uint8_t character;  // code page 437
  uint8_t attribute;  // foreground, background and blink, as colour text mode keeps them
};

}  // namespace screen
