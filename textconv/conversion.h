// The script a text becomes: its fixed lines, 22 text lines to a page, and the
// line reader that copies the text file into it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/bounded_string.h"
#include "platform/text_file.h"

namespace textconv {

inline constexpr std::string_view kOpeningLine = "~CLEAR~ #";
inline constexpr std::string_view kPageBreakLine = "# ~XY29,24~ ~MORE~ ~CLEAR~ #";
inline constexpr std::string_view kClosingLine =
    "# ~XY29,24~ ~MORE~ ~CLEAR~ Program Converted from Text to Veltrax Command Script";
inline constexpr int kLinesPerPage = 22;

using TextLine = BoundedString<80>;  // a longer line keeps its first 80 characters

// Told the number of the next line to convert: 1 before the first line is
// read, then once after every line.
using ShowProgress = void (*)(int32_t next_line);

// Writes the opening line, every line of `text` (up to a Ctrl-Z or the physical
// end) with a page-break line after every 22nd, and the closing line; the
// script is flushed after every text line. Both files are open; neither is closed.
void ConvertText(platform::TextFileHandle& text, platform::TextFileHandle& script, ShowProgress show);

}  // namespace textconv
