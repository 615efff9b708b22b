// Screen, colour and cursor commands: the colour words, ~CLEAR~, ~XY, ~ASCII,
// ~COLOR, ~BCOLOR, ~BACK, ~CENTER, ~+GLYPH, ~+ICE~ and ~+BLINK~.
#include <cstddef>
#include <cstdint>

#include "interpreter/commands.h"
#include "interpreter/text_helpers.h"
#include "language/arguments.h"
#include "language/numbers.h"
#include "screen/colours.h"
#include "text/bounded_string.h"
#include "process/console.h"

namespace interpreter {
namespace {

struct ColourWord {
  const char* word;  // in capitals, tilde marks included
  uint8_t colour;
};

constexpr ColourWord kColourWords[] = {
    {"~RED~", screen::kRed},     {"~BLUE~", screen::kBlue},  {"~GREEN~", screen::kGreen},
    {"~WHITE~", screen::kWhite}, {"~BLACK~", screen::kBlack}, {"~CYAN~", screen::kCyan},
    {"~YELLOW~", screen::kYellow}, {"~MAGENTA~", screen::kMagenta},
};

enum class WrittenForm : uint8_t { kCapitals, kCapitalFirst, kSmall };

uint8_t SmallLetter(uint8_t byte) {
  return (byte >= 'A' && byte <= 'Z') ? static_cast<uint8_t>(byte - 'A' + 'a') : byte;
}

// The word's byte at `index` as the form writes it; the first letter follows the "~".
uint8_t FormByte(const char* word, size_t index, WrittenForm form) {
  uint8_t byte = static_cast<uint8_t>(word[index]);
  if (form == WrittenForm::kCapitals || (form == WrittenForm::kCapitalFirst && index == 1)) return byte;
  return SmallLetter(byte);
}

bool IsWrittenForm(std::string_view text, const char* word, WrittenForm form) {
  size_t i = 0;
  for (; word[i] != '\0'; ++i) {
    if (i >= text.size() || ByteAt(text, i) != FormByte(word, i, form)) return false;
  }
  return i == text.size();
}

// The colour of the word `text` is in one of its three written forms, or -1.
int ColourOfWord(std::string_view text) {
  for (const ColourWord& entry : kColourWords) {
    for (WrittenForm form : {WrittenForm::kCapitals, WrittenForm::kCapitalFirst, WrittenForm::kSmall}) {
      if (IsWrittenForm(text, entry.word, form)) return entry.colour;
    }
  }
  return -1;
}

// A number that does not convert counts as 0, which ParseInteger already gives.
int16_t NumberOf(std::string_view text) { return language::Low16(language::ParseInteger(text).value); }

}  // namespace

void ColourWordCommand(std::string_view token, std::string_view) {
  int colour = ColourOfWord(token);
  if (colour >= 0) console::SetForeground(static_cast<uint8_t>(colour));
}

void ClearCommand(std::string_view, std::string_view) { console::ClearScreen(); }

void AsciiCommand(std::string_view, std::string_view argument) {
  console::WriteText(language::Low8(NumberOf(argument)));
}

// Art shows the glyphs of bell, backspace, line feed and carriage return too,
// and its last cell, which written as text would scroll the window.
void GlyphCommand(std::string_view, std::string_view argument) {
  console::WriteGlyph(language::Low8(NumberOf(argument)));
}

void IceCommand(std::string_view, std::string_view) { console::SetBrightBackgrounds(true); }

void BlinkCommand(std::string_view, std::string_view) { console::SetBrightBackgrounds(false); }

void XyCommand(std::string_view, std::string_view argument) {
  language::NumberFieldPair fields = language::XyArguments(argument);
  console::MoveCursor(language::Low8(language::Low16(fields.first.number.value)),
                      language::Low8(language::Low16(fields.second.number.value)));
}

// The argument text never holds a "~", so it never equals a colour word and
// the background never changes; the comparison is kept as the language has it.
void BackCommand(std::string_view, std::string_view argument) {
  int colour = ColourOfWord(argument);
  if (colour >= 0) console::SetBackground(static_cast<uint8_t>(colour));
}

void ColorCommand(std::string_view, std::string_view argument) {
  console::SetForeground(language::Low8(NumberOf(argument)));
}

void BcolorCommand(std::string_view, std::string_view argument) {
  console::SetBackground(language::Low8(NumberOf(argument)));
}

// Only a "<" at position 11 gives both text and row right; a row field that
// does not convert writes nothing.
void CenterCommand(std::string_view token, std::string_view) {
  language::CenterParts parts = language::CenterArguments(token);
  if (parts.row.error_position != 0) return;
  CenterText(language::Low8(language::Low16(parts.row.value)), parts.text);
}

}  // namespace interpreter
