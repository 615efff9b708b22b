// The screen dump: what a test or a picture reads of a screen. UTF-8 text:
// 25 lines of the 80 glyphs of each row, 25 lines of 160 hexadecimal digits
// (the attribute of each cell), then "cursor COLUMN ROW"; then, only while the
// blink bit shows bright backgrounds, the line "bright backgrounds".
#pragma once

#include "screen/screen.h"

namespace screen {

inline constexpr int kDumpSize = kRows * (kColumns * 3 + 1) + kRows * (kColumns * 2 + 1) + 64;

// Formats the dump into `out` (at least kDumpSize bytes); returns its length.
int FormatScreenDump(const Screen& screen, char* out);

// The line a dump holds after its cursor line when backgrounds are bright.
inline constexpr char kBrightBackgroundsLine[] = "bright backgrounds";

}  // namespace screen
