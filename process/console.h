// The console: an 80 x 25 colour text window, its keyboard and its speaker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/bounded_string.h"

namespace console {

// Maps or creates the shared screen, sets up the terminal and the keyboard, and
// takes TextAttribute from the cell under the cursor with blink cleared.
void Initialise();

// A console of its own that is never rendered and writes no screen dump, for
// tests and fuzzing; keys still come from standard input.
void InitialiseDetached();

void WriteText(std::string_view text);
void WriteText(uint8_t byte);
void WriteNumber(int32_t value);  // decimal, no leading zeros or blanks
// The character of `code` shown whatever it is, no control acted on and no scroll (screen::PutGlyph).
void WriteGlyph(uint8_t code);
// Whether the blink bit of every cell shows a bright background instead, for
// the whole screen and so for every program of the chain.
void SetBrightBackgrounds(bool bright);
void WriteNewLine();
void ClearScreen();
void ClearToLineEnd();
void MoveCursor(uint8_t column, uint8_t row);
void SetForeground(uint8_t colour);
void SetBackground(uint8_t colour);
uint8_t TextAttribute();
uint8_t CursorColumn();
uint8_t CursorRow();

void PauseMs(uint16_t milliseconds);
void StartTone(uint16_t frequency);
void StopTone();

uint8_t ReadKeyNoEcho();

// Reads an echoed line of at most keyboard::kInputLineLimit typed characters into `out`
// (capacity bytes kept); returns the length kept.
size_t ReadInputLine(char* out, size_t capacity);

template <size_t N>
void ReadInputLine(BoundedString<N>& line) {
  char typed[N];
  size_t length = ReadInputLine(typed, N);
  line.Assign(std::string_view(typed, length));
}

// Keys read from the terminal but not yet taken go to the chain's state when
// another level is to read them, and come back from it.
void GiveTypedAhead();
void TakeTypedAhead();

// Brings the terminal up to date before a wait that is not the console's own.
void Render();

// Ends the program as Ctrl-Break does: typed keys dropped, "^C", exit code 255.
[[noreturn]] void CtrlBreak();

}  // namespace console
