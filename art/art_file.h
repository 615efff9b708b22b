// A file of drawn art read whole: which kind of art it is (by its SAUCE
// record, by its name, or as the command line says), its cells, whether its
// blink bit means bright backgrounds, and what of it cannot be shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "art/canvas.h"
#include "art/sauce.h"

namespace art {

enum class Format : uint8_t { kText, kAnsi, kBin, kXBin };

// What the command line asks: the file's own say, or art or text whatever it says.
enum class Reading : uint8_t { kAsItSays, kArt, kText };

// Art when its SAUCE record names ANSI art, binary text or XBin, or its name
// ends in .ANS, .BIN or .XB in any case; else text. As art whatever it says,
// a file is an XBin when it begins like one and else ANSI art, unless its
// record or name says .BIN.
Format ChooseFormat(std::string_view name, std::span<const uint8_t> file, const Sauce& sauce, Reading reading);

struct Art {
  Format format = Format::kAnsi;
  Canvas canvas;
  Sauce sauce;
  bool ice = false;                  // the blink bit shows a bright background
  std::vector<std::string> notices;  // what is not shown, and why: a sentence each
  std::string refusal;               // why nothing could be read; empty when the art was
};

// Reads `file` as art of `format` (not kText).
Art ReadArt(std::span<const uint8_t> file, Format format);

// What the art is, in a line: its kind, its size, its colours, and the title,
// author and group its SAUCE record gives ("ANSI art, 80 x 25, iCE colours,
// "Title" by Author of Group").
std::string Description(const Art& art);

}  // namespace art
