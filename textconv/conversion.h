// The script a text becomes: its fixed lines, 22 text lines to a page, and the
// line reader that cuts the text into lines, fed one byte at a time.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/screen.h"
#include "text/bounded_string.h"
#include "devices/text_file.h"

namespace textconv {

inline constexpr std::string_view kOpeningLine = "~CLEAR~ #";
inline constexpr std::string_view kPageBreakLine = "# ~XY29,24~ ~MORE~ ~CLEAR~ #";
inline constexpr std::string_view kClosingLine =
    "# ~XY29,24~ ~MORE~ ~CLEAR~ Program Converted from Text to Veltrax Command Script";
inline constexpr int kLinesPerPage = 22;

inline constexpr uint8_t kCarriageReturn = 13;
inline constexpr uint8_t kLineFeed = 10;
inline constexpr uint8_t kCtrlZ = 26;

using TextLine = BoundedString<screen::kColumns>;  // a longer line keeps the 80 characters of a row

enum class LinePhase : uint8_t {
  kBetweenLines,        // the next byte starts a line, or a Ctrl-Z ends the text
  kInLine,              // collecting a line
  kAfterCarriageReturn, // a line feed here belongs to the line end before it
  kEnded,               // a Ctrl-Z was read: nothing after it counts
};

// What the caller does after the byte it has just fed.
enum class LineStep : uint8_t {
  kMore,      // feed the next byte
  kLineDone,  // a carriage return ended `line`
  kLastLine,  // a Ctrl-Z ended `line` and the text with it
  kEnd,       // a Ctrl-Z between lines ended the text
};

struct LineReader {
  LinePhase phase = LinePhase::kBetweenLines;
  TextLine line;  // complete after kLineDone or kLastLine, until the next byte is fed
};

// Advances the reader over one byte of the text. A lone line feed is a
// character of the line; once the text has ended every byte yields kEnd.
LineStep Feed(LineReader& reader, uint8_t byte);

// At the physical end of the text: true when a last line without a line end
// stands in `line`. The text has ended afterwards.
bool FinishText(LineReader& reader);

// Told the number of the next line to convert: 1 before the first line is
// read, then once after every line.
using ShowProgress = void (*)(int32_t next_line);

// Writes the opening line, every line of `text` (up to a Ctrl-Z or the physical
// end) with a page-break line after every 22nd, and the closing line; the
// script is flushed after every text line. Both files are open; neither is
// closed. Nothing of `text` after a Ctrl-Z is read.
void ConvertText(platform::TextFileHandle& text, platform::TextFileHandle& script, ShowProgress show);

}  // namespace textconv
