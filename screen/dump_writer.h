// The screen dump: what a test or a picture reads of a screen. UTF-8 text:
// 25 lines of the 80 glyphs of each row, 25 lines of 160 hexadecimal digits
// (the attribute of each cell), then "cursor COLUMN ROW".
#pragma once

#include "screen/screen.h"

namespace screen {

inline constexpr int kDumpSize = kRows * (kColumns * 3 + 1) + kRows * (kColumns * 2 + 1) + 32;

// Formats the dump into `out` (at least kDumpSize bytes); returns its length.
int FormatScreenDump(const Screen& screen, char* out);

}  // namespace screen
