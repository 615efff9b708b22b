// ansilove's glyphs are learnt once for each cell width, from its picture of a
// .BIN that holds every code in white on black.
#include "tests/e2e/ansilove_reference.h"

#include <cairo.h>

#include <cstdio>
#include <map>
#include <string>

#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace vxtest {
namespace {

constexpr const char* kAnsilove = "/usr/bin/ansilove";
constexpr int kCellHeight = 16;
constexpr int kMostShown = 8;  // differing cells told

struct Glyphs {
  bool read = false;
  std::string error;
  uint16_t bits[256][kCellHeight] = {};  // bit x set: ink in column x
};

const Glyphs& GlyphsOf(int cell_width) {
  static std::map<int, Glyphs> learnt;
  auto found = learnt.find(cell_width);
  if (found != learnt.end()) return found->second;
  Glyphs& glyphs = learnt[cell_width];
  std::string folder = MakeTemporaryDirectory();
  std::string cells;
  for (int code = 0; code < 2000; ++code) {
    cells += static_cast<char>(code < 256 ? code : ' ');
    cells += static_cast<char>(0x0F);
  }
  WriteFile(folder + "/all.bin", cells);
  Picture picture = Ansilove(folder, "all.bin", {"-b", std::to_string(cell_width), "-c", "80"}, &glyphs.error);
  if (picture.width != 80 * cell_width) {
    if (glyphs.error.empty()) glyphs.error = "ansilove drew every code " + std::to_string(picture.width) + " wide";
    return glyphs;
  }
  for (int code = 0; code < 256; ++code) {
    int x0 = code % 80 * cell_width;
    int y0 = code / 80 * kCellHeight;
    for (int y = 0; y < kCellHeight; ++y) {
      for (int x = 0; x < cell_width; ++x) {
        if (picture.At(x0 + x, y0 + y) == 0xFFFFFF) glyphs.bits[code][y] |= static_cast<uint16_t>(1u << x);
      }
    }
  }
  glyphs.read = true;
  return glyphs;
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

}  // namespace

Picture ReadPng(const std::string& path) {
  Picture picture;
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(surface);
    picture.width = cairo_image_surface_get_width(surface);
    picture.height = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < picture.height; ++y) {
      const uint32_t* line = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      for (int x = 0; x < picture.width; ++x) picture.pixels.push_back(line[x] & 0xFFFFFF);
    }
  }
  cairo_surface_destroy(surface);
  return picture;
}

Picture Ansilove(const std::string& directory, const std::string& file, const std::vector<std::string>& options,
                 std::string* error) {
  ProgramRun run;
  run.program = kAnsilove;
  run.arguments = {"-q"};
  run.arguments.insert(run.arguments.end(), options.begin(), options.end());
  run.arguments.insert(run.arguments.end(), {"-o", file + ".png", file});
  run.directory = directory;
  RunResult result = Run(run);
  if (result.exit_code != 0) {
    *error = "ansilove failed (" + std::to_string(result.exit_code) + "): " + result.standard_error;
    return Picture{};
  }
  Picture picture = ReadPng(directory + "/" + file + ".png");
  if (picture.width == 0) *error = "ansilove's picture of " + file + " cannot be read";
  return picture;
}

std::string CellDifferences(const Picture& theirs, const std::vector<CellRow>& rows, int cell_width, BlinkBit blink) {
  const Glyphs& glyphs = GlyphsOf(cell_width);
  if (!glyphs.read) return "ansilove's glyphs: " + glyphs.error;
  if (theirs.width == 0) return "no picture of ansilove's";
  int picture_rows = theirs.height / kCellHeight;
  int columns = theirs.width / cell_width < 80 ? theirs.width / cell_width : 80;
  int differing = 0;
  std::string told;
  for (size_t row = 0; row < rows.size(); ++row) {
    for (int column = 0; column < 80; ++column) {
      screen::Cell cell = rows[row][static_cast<size_t>(column)];
      bool differs = false;
      if (static_cast<int>(row) >= picture_rows || column >= columns) {
        // Beyond ansilove's picture nothing is drawn: the screen holds blanks there.
        differs = !(cell.character == ' ' || cell.character == 0) || (cell.attribute & 0x70) != 0;
      } else {
        uint32_t ink = kVga[cell.attribute & 15];
        int background = cell.attribute >> 4 & 7;
        bool blinks = (cell.attribute & 0x80) != 0;
        if (blinks && (blink == BlinkBit::kBright || (blink == BlinkBit::kBrightOnBlack && background == 0))) {
          background += 8;
        }
        uint32_t paper = kVga[background];
        for (int y = 0; y < kCellHeight && !differs; ++y) {
          for (int x = 0; x < cell_width && !differs; ++x) {
            bool inked = (glyphs.bits[cell.character][y] >> x & 1) != 0;
            uint32_t pixel = theirs.At(static_cast<int>(column * cell_width + x), static_cast<int>(row) * kCellHeight + y);
            differs = pixel != (inked ? ink : paper);
          }
        }
      }
      if (!differs) continue;
      if (++differing <= kMostShown) {
        told += "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1) + ": code " +
                std::to_string(cell.character) + " in " + Hex(cell.attribute, 2) + "\n";
      }
    }
  }
  if (differing == 0) return "";
  return std::to_string(differing) + " cells differ from ansilove's, the first:\n" + told;
}

}  // namespace vxtest
