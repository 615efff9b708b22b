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
// Before the ~DO that starts the next part: it starts in the colour of this one.
inline constexpr std::string_view kKeepColour = "~+KEEP~";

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
  kLineDone,  // a line end (carriage return, carriage return and line feed, or line feed) ended `line`
  kLastLine,  // a Ctrl-Z ended `line` and the text with it
  kEnd,       // a Ctrl-Z between lines ended the text
};

struct LineReader {
  LinePhase phase = LinePhase::kBetweenLines;
  TextLine line;  // complete after kLineDone or kLastLine, until the next byte is fed
};

// Advances the reader over one byte of the text. A line feed that follows no
// carriage return ends a line too, as Linux texts end them; once the text has
// ended every byte yields kEnd.
LineStep Feed(LineReader& reader, uint8_t byte);

// At the physical end of the text: true when a last line without a line end
// stands in `line`. The text has ended afterwards.
bool FinishText(LineReader& reader);

// The command that shows a mark, which written as it stands would end the run
// of literal text and let what follows act as commands, or (a Ctrl-Z, which
// no line of a text holds) end the loaded script; empty for any other byte.
std::string_view ShownMark(uint8_t byte);

// Told the number of the next line to convert: 1 before the first line is
// read, then once after every line.
using ShowProgress = void (*)(int32_t next_line);

// How scripts are written: each holds what the interpreter loads, and a text
// longer than one goes on in parts, each started by the last page break of the
// one before; so many parts that a chain of them would go too deep are not made.
inline constexpr size_t kScriptLimit = 32670;
// A line of marks alone is the longest: each is shown by a command of 9 bytes,
// and the run of them closes and opens the literal text once.
inline constexpr size_t kLongestLine = 1 + 9 * screen::kColumns + 1 + 2;
inline constexpr size_t kLongestPage = kLinesPerPage * kLongestLine;
inline constexpr int kMostParts = 150;

// Opens part `number` (2, 3, ...) for writing; false when it may not be written.
using OpenPart = bool (*)(int number, devices::TextFileHandle& part);
inline constexpr size_t kLongestPartName = 79;  // a longer name is no part's
// "~DO ", a part's name and " 1~": what a full part ends with to start the next.
inline constexpr size_t kLongestDoNext = 4 + kLongestPartName + 3;

// The scripts a conversion writes in turn: the script, then the parts, each
// opened when the one before is full; the part being written and the next
// take turns in two handles.
class ScriptParts {
 public:
  ScriptParts(devices::TextFileHandle& script, OpenPart open_part)
      : script_(script), open_part_(open_part), part_(&script) {}

  devices::TextFileHandle& Part() const { return *part_; }
  int Count() const { return count_; }
  // Opens the next part; false when no more may be made or it may not be written.
  bool OpenNext();
  // The command that starts the part OpenNext opened: "~DO name 1~".
  BoundedString<255> DoNext() const;
  // This part, ended, is flushed and closed unless it is the script; the next
  // is the one written.
  void GoOn();
  // The last part closed unless it is the script.
  void Finish();

 private:
  devices::TextFileHandle& script_;
  OpenPart open_part_;
  devices::TextFileHandle later_parts_[2];
  devices::TextFileHandle* part_;
  devices::TextFileHandle* next_ = nullptr;
  int count_ = 1;
};

struct Conversion {
  int parts;          // scripts written
  int32_t next_line;  // the number of the next line: the lines converted and one
  bool whole;         // false when the text needed more parts than may be made, or one could not be
};

// True when the text is to be read as UTF-8: as VELTRAX_SCRIPT_CHARSET says,
// else when it is valid UTF-8 with multi-byte sequences (a text that can be
// read only once, from a pipe, is taken as UTF-8).
bool ReadAsUtf8(devices::TextFileHandle& text);

// Writes the opening line, every line of `text` (up to a Ctrl-Z or the physical
// end) with a page-break line after every 22nd, and the closing line; each
// part is flushed after every text line. UTF-8 is read as the code-page-437
// characters it stands for. A "#" or "^" of the text, which would end the
// literal text and let what follows act as commands, is shown by ~ASCII35~ or
// ~ASCII94~ between literal runs, so every byte of the text is shown and none
// is ever run. Both files are open; neither is closed.
Conversion ConvertText(devices::TextFileHandle& text, devices::TextFileHandle& script, ShowProgress show,
                       OpenPart open_part);

}  // namespace textconv
