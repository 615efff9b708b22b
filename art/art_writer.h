// A screen of 80 x 25 cells written out as art: ANSI art with the short
// sequences ANSI editors write, or .BIN; each followed by its SAUCE record.
#pragma once

#include <string>

#include "screen/screen.h"

namespace art {

struct Page {
  screen::Cell cells[screen::kRows][screen::kColumns];
  bool ice = false;  // the blink bit shows a bright background
};

struct Written {
  std::string bytes;
  int blanked = 0;  // cells whose character ANSI art cannot hold, written as blanks
};

// The characters ANSI art cannot hold: a PC acts on them (bell, backspace,
// tab, line feed, carriage return, end of file, escape).
bool AnsiCannotShow(uint8_t character);

// `date` is CCYYMMDD; `title` keeps its first 35 characters.
Written WriteAnsi(const Page& page, const std::string& title, const std::string& date);
Written WriteBin(const Page& page, const std::string& title, const std::string& date);

}  // namespace art
