// The line-centring helper of the commands and the start-up, and the row it
// most often centres on.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/screen.h"

namespace interpreter {

// The row above the last: ~MORE~, ~ENTER and ~HALT~ centre their texts there,
// and the loading line stands there.
inline constexpr uint8_t kPromptRow = screen::kRows - 1;

// Writes `text` (at most 255 bytes) centred on `row` and ends the line. The
// start column is 40 - n/2 truncated toward zero; for 79 or more characters,
// or a row outside the window, the text goes where the cursor stands.
void CenterText(uint8_t row, std::string_view text);

}  // namespace interpreter
