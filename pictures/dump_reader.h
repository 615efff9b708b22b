// The screen dump every Veltrax program writes when VELTRAX_SCREEN_DUMP names
// a file, read back into the bytes and attributes of the 80 x 25 text page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pictures {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

struct ScreenDump {
  uint8_t bytes[kRows][kColumns];       // code-page-437 bytes
  uint8_t attributes[kRows][kColumns];  // VGA attribute bytes
  int cursor_column = 1;                // 1 to 80
  int cursor_row = 1;                   // 1 to 25
  bool bright_backgrounds = false;      // bit 7 of an attribute brightens the background, nothing blinks
};

struct DumpError {
  int line = 0;  // 1-based line of the dump, 0 for the file as a whole
  std::string reason;
};

// Reads the dump's text exactly as the programs write it: 25 lines of 80
// glyphs, 25 lines of 160 hex digits, "cursor COLUMN ROW"; anything else is
// refused with the line it was found on.
bool ParseScreenDump(std::string_view text, ScreenDump* screen, DumpError* error);

}  // namespace pictures
