// vxpic draws the text page as VGA hardware showed it: every picture is read
// back (PNG decoded, SVG rendered by librsvg, PDF measured and rendered by
// poppler's cairo backend) and held pixel by pixel to the system's console
// font in the VGA colours; a PDF's text is read back by poppler, row by row
// and word by word at its cells; bad dumps, fonts and command lines are
// refused clearly; and ansilove, with a VGA font of its own, draws the same
// screens alike.
#include <cairo.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/ansilove_reference.h"
#include "tests/support/cells.h"
#include "tests/support/program_run.h"
#include "text/glyphs.h"

namespace {

constexpr const char* kSystemFont = "/usr/share/consolefonts/default8x16.psf.gz";

using vxtest::Cp437Bytes;
using vxtest::kVga;

struct Glyphs {
  bool loaded = false;
  uint8_t rows[256][16] = {};
};

// The system font as the test reads it: PSF 1, 256 glyphs of 8 x 16, each
// code at its own position, as its Unicode table must confirm.
const Glyphs& SystemGlyphs() {
  static Glyphs glyphs = [] {
    Glyphs read;
    gzFile file = gzopen(kSystemFont, "rb");
    if (file == nullptr) return read;
    std::string bytes;
    char chunk[8192];
    for (int count; (count = gzread(file, chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<size_t>(count));
    gzclose(file);
    if (bytes.size() < 4 + 256 * 16 || bytes[0] != 0x36 || bytes[1] != 0x04 || bytes[3] != 16) return read;
    size_t at = 4 + 256 * 16;
    for (int glyph = 0; glyph < 256; ++glyph) {
      std::memcpy(read.rows[glyph], bytes.data() + 4 + glyph * 16, 16);
      bool own = glyph == 0;
      for (;;) {
        if (at + 2 > bytes.size()) return read;
        uint16_t value = static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
        at += 2;
        if (value == 0xFFFF) break;
        if (value == glyphs::CodePoint(static_cast<uint8_t>(glyph))) own = true;
      }
      if (!own) return read;
    }
    read.loaded = true;
    return read;
  }();
  return glyphs;
}

std::string SystemFontBytes() {
  gzFile file = gzopen(kSystemFont, "rb");
  std::string bytes;
  if (file == nullptr) return bytes;
  char chunk[8192];
  for (int count; (count = gzread(file, chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<size_t>(count));
  gzclose(file);
  return bytes;
}

struct Cells {
  uint8_t bytes[25][80];
  uint8_t attributes[25][80];
  int cursor_column = 1;
  int cursor_row = 1;
  bool bright = false;  // the dump's line "bright backgrounds"
};

Cells Filled(uint8_t byte, uint8_t attribute) {
  Cells cells;
  std::memset(cells.bytes, byte, sizeof cells.bytes);
  std::memset(cells.attributes, attribute, sizeof cells.attributes);
  return cells;
}

// The cells as rows of the shared helpers, and back over `cells`.
std::vector<vxtest::CellRow> RowsOf(const Cells& cells) {
  std::vector<vxtest::CellRow> rows(25);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      rows[row].push_back(screen::Cell{cells.bytes[row][column], cells.attributes[row][column]});
    }
  }
  return rows;
}

void Overlay(const std::vector<vxtest::CellRow>& rows, Cells* cells) {
  for (size_t row = 0; row < 25 && row < rows.size(); ++row) {
    for (size_t column = 0; column < 80 && column < rows[row].size(); ++column) {
      cells->bytes[row][column] = rows[row][column].character;
      cells->attributes[row][column] = rows[row][column].attribute;
    }
  }
}

// Every code in every attribute, the cursor in the last cell.
Cells EveryCodeAndColour() {
  Cells cells;
  Overlay(vxtest::EveryCodeScreen(), &cells);
  cells.cursor_column = 80;
  cells.cursor_row = 25;
  return cells;
}

std::string DumpText(const Cells& cells) {
  return vxtest::DumpOf(RowsOf(cells), cells.bright, cells.cursor_column, cells.cursor_row);
}

Cells CellsOfDump(const std::string& dump) {
  vxtest::Screen screen;
  Cells cells = Filled(' ', 7);
  EXPECT_TRUE(screen.Parse(dump));
  std::vector<vxtest::CellRow> rows;
  for (int row = 1; row <= 25; ++row) rows.push_back(vxtest::CellsOf(screen, row));
  Overlay(rows, &cells);
  cells.cursor_column = screen.cursor_column;
  cells.cursor_row = screen.cursor_row;
  return cells;
}

// What the VGA shows at pixel x, y of the 720 x 400 page: the glyph's eight
// columns, then a ninth that repeats the eighth for the line-drawing codes
// 192-223 and is background for the others; blink in its visible phase.
uint32_t ExpectedPixel(const Cells& cells, int x, int y, bool cursor = false) {
  int row = y / 16;
  int column = x / 9;
  int line = y % 16;
  int dot = x % 9;
  uint8_t byte = cells.bytes[row][column];
  uint8_t attribute = cells.attributes[row][column];
  const uint8_t bits = SystemGlyphs().rows[byte][line];
  bool set = dot < 8 ? (bits >> (7 - dot) & 1) != 0 : byte >= 192 && byte <= 223 && (bits & 1) != 0;
  if (cursor && column == cells.cursor_column - 1 && row == cells.cursor_row - 1 && (line == 13 || line == 14)) set = true;
  return set ? kVga[attribute & 15] : kVga[(attribute >> 4 & 7) | (cells.bright && (attribute & 0x80) ? 8 : 0)];
}

using vxtest::Picture;
using vxtest::ReadPng;

std::string Hex(uint32_t colour) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", colour);
  return text;
}

// Compares a 720 x 400 picture with the page the VGA shows; "" when equal, else
// the count and the first few pixels that differ.
std::string PageDifferences(const Picture& picture, const Cells& cells, bool cursor = false) {
  if (picture.width != 720 || picture.height != 400) {
    return "the picture is " + std::to_string(picture.width) + " x " + std::to_string(picture.height);
  }
  long wrong = 0;
  std::string first;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 720; ++x) {
      uint32_t expected = ExpectedPixel(cells, x, y, cursor);
      if (picture.At(x, y) == expected) continue;
      if (++wrong <= 5) {
        first += " (" + std::to_string(x) + "," + std::to_string(y) + ": code " +
                 std::to_string(cells.bytes[y / 16][x / 9]) + ", " + Hex(picture.At(x, y)) + " for " + Hex(expected) +
                 ")";
      }
    }
  }
  return wrong == 0 ? "" : std::to_string(wrong) + " pixels differ:" + first;
}

vxtest::RunResult RunVxpic(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& files,
                        const std::vector<std::string>& environment = {}) {
  vxtest::ProgramRun run;
  run.program = "vxpic";
  run.arguments = arguments;
  run.files = files;
  run.environment = environment;
  return vxtest::Run(run);
}

// Another program of the system, run in `directory`.
vxtest::RunResult Tool(const std::string& path, const std::vector<std::string>& arguments, const std::string& directory) {
  vxtest::ProgramRun run;
  run.program = path;
  run.arguments = arguments;
  run.directory = directory;
  return vxtest::Run(run);
}

class Vxpic : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SystemGlyphs().loaded) << kSystemFont
                                       << " is missing or not code page 437 in order (scripts/setup-debian installs "
                                          "console-data)";
  }
};

TEST_F(Vxpic, PngIsTheFontsGlyphsInTheirColours) {
  Cells cells = EveryCodeAndColour();
  vxtest::RunResult result = RunVxpic({"page.dump"}, {{"page.dump", DumpText(cells)}});
  ASSERT_EQ(result.exit_code, 0) << result.standard_error;
  EXPECT_EQ(result.standard_error, "");
  EXPECT_EQ(PageDifferences(ReadPng(result.directory + "/page.png"), cells), "");

  // The cursor, asked for, is the underline of scan lines 13 and 14 in the
  // cell's colour; the rest of the page is unchanged.
  result = RunVxpic({"--cursor", "-o", "cursor.png", "page.dump"}, {{"page.dump", DumpText(cells)}});
  ASSERT_EQ(result.exit_code, 0) << result.standard_error;
  EXPECT_EQ(PageDifferences(ReadPng(result.directory + "/cursor.png"), cells, true), "");
}

// With the dump's line "bright backgrounds" the blink bit is a bright
// background, in every format the picture takes.
TEST_F(Vxpic, BrightBackgroundsAsTheDumpSays) {
  Cells cells = EveryCodeAndColour();
  cells.bright = true;
  for (const char* picture : {"page.png", "page.svg"}) {
    vxtest::RunResult result = RunVxpic({"-o", picture, "page.dump"}, {{"page.dump", DumpText(cells)}});
    ASSERT_EQ(result.exit_code, 0) << result.standard_error;
    std::string png = picture;
    if (png.ends_with(".svg")) {
      png = "rendered.png";
      ASSERT_EQ(Tool("/usr/bin/rsvg-convert", {"-o", png, picture}, result.directory).exit_code, 0);
    }
    EXPECT_EQ(PageDifferences(ReadPng(result.directory + "/" + png), cells), "") << picture;
  }
  // A line after it is no dump's.
  vxtest::RunResult result = RunVxpic({"page.dump"}, {{"page.dump", DumpText(cells) + "more\n"}});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.standard_error, "vxpic: page.dump:52: more text after the cursor line (not a Veltrax screen dump)\n");
}

TEST_F(Vxpic, NinthColumnRepeatsTheEighthOnlyForTheLineDrawingCodes) {
  struct Case {
    uint8_t byte;
    bool repeats;
  };
  // 178 and 219 fill their eighth column, so only the code decides; 191 and
  // 224 stand either side of the range, 192 and 223 are its ends.
  const Case kCases[] = {{'A', false}, {176, false}, {178, false}, {191, false}, {192, true},
                         {196, true},  {197, true},  {219, true},  {223, true},  {224, false}};
  constexpr uint8_t kYellowOnBlue = 0x1E;
  for (const Case& c : kCases) {
    Cells cells = Filled(c.byte, kYellowOnBlue);
    vxtest::RunResult result = RunVxpic({"cell.dump"}, {{"cell.dump", DumpText(cells)}});
    ASSERT_EQ(result.exit_code, 0) << result.standard_error;
    Picture picture = ReadPng(result.directory + "/cell.png");
    ASSERT_EQ(picture.width, 720) << int(c.byte);
    int eighth_set = 0;
    for (int line = 0; line < 16; ++line) {
      // A cell in the middle of the page, away from any edge.
      int x = 40 * 9;
      int y = 12 * 16 + line;
      uint32_t eighth = picture.At(x + 7, y);
      eighth_set += eighth == kVga[14];
      EXPECT_EQ(Hex(picture.At(x + 8, y)), Hex(c.repeats ? eighth : kVga[1])) << "code " << int(c.byte) << ", line " << line;
    }
    if (c.byte == 178 || c.byte == 196 || c.byte == 219) {
      EXPECT_GT(eighth_set, 0) << "code " << int(c.byte);
    }
  }
}

TEST_F(Vxpic, EverySixteenForegroundsAndEightBackgroundsWithBlinkVisible) {
  // Row r: a full block (219) in foreground r, then a blank in background r % 8,
  // each plain and blinking.
  Cells cells = Filled(' ', 0x07);
  for (int colour = 0; colour < 16; ++colour) {
    cells.bytes[colour][0] = 219;
    cells.attributes[colour][0] = static_cast<uint8_t>(colour);
    cells.bytes[colour][1] = 219;
    cells.attributes[colour][1] = static_cast<uint8_t>(0x80 | colour);
    cells.attributes[colour][2] = static_cast<uint8_t>((colour & 7) << 4 | 15);
    cells.attributes[colour][3] = static_cast<uint8_t>(0x80 | (colour & 7) << 4 | 15);
    // Blinking text keeps its glyph: 'B' blinking white on the background.
    cells.bytes[colour][4] = 'B';
    cells.attributes[colour][4] = static_cast<uint8_t>(0x80 | (colour & 7) << 4 | 15);
  }
  vxtest::RunResult result = RunVxpic({"colours.dump"}, {{"colours.dump", DumpText(cells)}});
  ASSERT_EQ(result.exit_code, 0) << result.standard_error;
  Picture picture = ReadPng(result.directory + "/colours.png");
  ASSERT_EQ(picture.width, 720);
  for (int colour = 0; colour < 16; ++colour) {
    for (int cell = 0; cell < 4; ++cell) {
      uint32_t expected = cell < 2 ? kVga[colour] : kVga[colour & 7];
      int wrong = 0;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 9; ++x) wrong += picture.At(cell * 9 + x, colour * 16 + y) != expected;
      }
      EXPECT_EQ(wrong, 0) << "colour " << colour << ", cell " << cell << ": not all " << Hex(expected);
    }
    int white = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 9; ++x) white += picture.At(4 * 9 + x, colour * 16 + y) == kVga[15];
    }
    EXPECT_GT(white, 10) << "blinking B on background " << (colour & 7) << " is not drawn";
  }
  EXPECT_EQ(PageDifferences(picture, cells), "");
}

TEST_F(Vxpic, AspectStretchesTo720By540WithThePalettesColoursOnly) {
  Cells cells = EveryCodeAndColour();
  vxtest::RunResult result = RunVxpic({"--aspect", "page.dump"}, {{"page.dump", DumpText(cells)}});
  ASSERT_EQ(result.exit_code, 0) << result.standard_error;
  Picture picture = ReadPng(result.directory + "/page.png");
  ASSERT_EQ(picture.width, 720);
  ASSERT_EQ(picture.height, 540);
  // Nearest neighbour: each pixel row is the scan line under its centre.
  long wrong = 0;
  for (int y = 0; y < 540; ++y) {
    int source = static_cast<int>((y + 0.5) * 400 / 540);
    for (int x = 0; x < 720; ++x) wrong += picture.At(x, y) != ExpectedPixel(cells, x, source);
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(Vxpic, SvgRendersToTheSamePixels) {
  Cells cells = EveryCodeAndColour();
  vxtest::RunResult result = RunVxpic({"--svg", "page.dump"}, {{"page.dump", DumpText(cells)}});
  ASSERT_EQ(result.exit_code, 0) << result.standard_error;
  std::string svg = result.File("page.svg");
  EXPECT_NE(svg.find("width=\"720px\" height=\"400px\""), std::string::npos) << svg.substr(0, 300);
  vxtest::RunResult xml = Tool("/usr/bin/xmllint", {"--noout", "page.svg"}, result.directory);
  EXPECT_EQ(xml.exit_code, 0) << xml.standard_error;
  vxtest::RunResult rendered = Tool("/usr/bin/rsvg-convert", {"-o", "rendered.png", "page.svg"}, result.directory);
  ASSERT_EQ(rendered.exit_code, 0) << rendered.standard_error;
  EXPECT_EQ(PageDifferences(ReadPng(result.directory + "/rendered.png"), cells), "");

  // -o with an .svg ending chooses SVG by itself; --aspect stretches it.
  result = RunVxpic({"--aspect", "-o", "tall.svg", "page.dump"}, {{"page.dump", DumpText(cells)}});
  ASSERT_EQ(result.exit_code, 0) << result.standard_error;
  rendered = Tool("/usr/bin/rsvg-convert", {"-o", "tall.png", "tall.svg"}, result.directory);
  ASSERT_EQ(rendered.exit_code, 0) << rendered.standard_error;
  Picture tall = ReadPng(result.directory + "/tall.png");
  EXPECT_EQ(tall.width, 720);
  EXPECT_EQ(tall.height, 540);
}

std::string PdfInfo(const vxtest::RunResult& result, const std::string& pdf, const std::string& field) {
  vxtest::RunResult info = Tool("/usr/bin/pdfinfo", {pdf}, result.directory);
  std::string lines = "\n" + info.standard_output;
  size_t at = lines.find("\n" + field + ":");
  if (at == std::string::npos) return "(no " + field + ": " + info.standard_error + ")";
  size_t start = lines.find_first_not_of(' ', at + field.size() + 2);
  return lines.substr(start, lines.find('\n', start) - start);
}

TEST_F(Vxpic, PdfHasAPageForEachDumpInOrder) {
  const Cells pages[] = {EveryCodeAndColour(), Filled(219, 0x04), Filled('x', 0x1E)};
  std::map<std::string, std::string> files;
  std::vector<std::string> arguments = {"--pdf", "run.pdf"};
  for (int i = 0; i < 3; ++i) {
    std::string name = "screen" + std::to_string(i + 1) + ".dump";
    files[name] = DumpText(pages[i]);
    arguments.push_back(name);
  }
  vxtest::RunResult result = RunVxpic(arguments, files);
  ASSERT_EQ(result.exit_code, 0) << result.standard_error;
  EXPECT_EQ(PdfInfo(result, "run.pdf", "Pages"), "3");
  EXPECT_EQ(PdfInfo(result, "run.pdf", "Page size"), "720 x 400 pts");
  EXPECT_EQ(PdfInfo(result, "run.pdf", "Title"), "Veltrax screens");
  // The pages keep the reader's numbering, 1 to 3: no label stands for a number.
  std::string pdf = result.File("run.pdf");
  size_t labels = pdf.find("/Nums [");
  if (labels != std::string::npos) {
    EXPECT_EQ(pdf.substr(labels, pdf.find(']', labels) - labels).find("/P"), std::string::npos)
        << pdf.substr(labels, 200);
  }
  // At 72 dots an inch a point is a pixel, so each page is the page itself.
  for (int i = 0; i < 3; ++i) {
    std::string page = std::to_string(i + 1);
    vxtest::RunResult rendered =
        Tool("/usr/bin/pdftocairo", {"-png", "-r", "72", "-antialias", "none", "-f", page, "-l", page, "-singlefile",
                                     "run.pdf", "page" + page},
             result.directory);
    ASSERT_EQ(rendered.exit_code, 0) << rendered.standard_error;
    EXPECT_EQ(PageDifferences(ReadPng(result.directory + "/page" + page + ".png"), pages[i]), "") << "page " << page;
  }

  result = RunVxpic({"--aspect", "--title", "Bienvenue \xC3\xA0 Veltrax", "-o", "tall.pdf", "a.dump", "b.dump"},
                 {{"a.dump", DumpText(pages[1])}, {"b.dump", DumpText(pages[2])}});
  ASSERT_EQ(result.exit_code, 0) << result.standard_error;
  EXPECT_EQ(PdfInfo(result, "tall.pdf", "Pages"), "2");
  EXPECT_EQ(PdfInfo(result, "tall.pdf", "Page size"), "720 x 540 pts");
  EXPECT_EQ(PdfInfo(result, "tall.pdf", "Title"), "Bienvenue \xC3\xA0 Veltrax");
  result = RunVxpic({"--title=", "--pdf", "untitled.pdf", "a.dump"}, {{"a.dump", DumpText(pages[1])}});
  ASSERT_EQ(result.exit_code, 0) << result.standard_error;
  EXPECT_EQ(PdfInfo(result, "untitled.pdf", "Title").rfind("(no Title", 0), 0u);
}

// Page `page` of a PDF as poppler draws it at `dpi`, anti-aliased: with its
// cairo backend, as document viewers do, or with its own rasteriser.
Picture RenderedPdfPage(const vxtest::RunResult& result, const std::string& pdf, int page, int dpi, bool own) {
  std::string number = std::to_string(page);
  std::string out = "rendered-" + std::string(own ? "splash" : "cairo") + "-" + number;
  vxtest::RunResult rendered =
      Tool(own ? "/usr/bin/pdftoppm" : "/usr/bin/pdftocairo",
           {"-png", "-r", std::to_string(dpi), "-f", number, "-l", number, "-singlefile", pdf, out}, result.directory);
  EXPECT_EQ(rendered.exit_code, 0) << rendered.standard_error;
  return ReadPng(result.directory + "/" + out + ".png");
}

// The pixels of `a` and `b` whose colours differ by more than `tolerance` in
// a channel; -1 when their sizes differ.
long PixelsDiffering(const Picture& a, const Picture& b, int tolerance) {
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return -1;
  long differing = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    for (int shift = 0; shift < 24; shift += 8) {
      int difference = static_cast<int>(a.pixels[i] >> shift & 0xFF) - static_cast<int>(b.pixels[i] >> shift & 0xFF);
      if (difference > tolerance || difference < -tolerance) {
        ++differing;
        break;
      }
    }
  }
  return differing;
}

TEST_F(Vxpic, PdfTextLeavesThePictureAsItWasAtAnyScale) {
  // The same drawing without text: vxpic's SVG, made a PDF by librsvg. At 150
  // dots an inch most edges fall inside a pixel and are smoothed, so text
  // that showed, even in the colours it stands on, would change pixels along
  // them by up to a hundred levels; the nearly clear text changes none by
  // more than two.
  Cells cells = EveryCodeAndColour();
  for (bool aspect : {false, true}) {
    std::vector<std::string> pdf_arguments = {"--pdf", "page.pdf", "page.dump"};
    std::vector<std::string> svg_arguments = {"--svg", "page.dump"};
    if (aspect) {
      pdf_arguments.insert(pdf_arguments.begin(), "--aspect");
      svg_arguments.insert(svg_arguments.begin(), "--aspect");
    }
    vxtest::RunResult result = RunVxpic(pdf_arguments, {{"page.dump", DumpText(cells)}});
    ASSERT_EQ(result.exit_code, 0) << result.standard_error;
    vxtest::ProgramRun svg_run;
    svg_run.program = "vxpic";
    svg_run.arguments = svg_arguments;
    svg_run.directory = result.directory;
    ASSERT_EQ(vxtest::Run(svg_run).exit_code, 0);
    vxtest::RunResult converted =
        Tool("/usr/bin/rsvg-convert", {"-f", "pdf", "-d", "72", "-p", "72", "-o", "without-text.pdf", "page.svg"},
             result.directory);
    ASSERT_EQ(converted.exit_code, 0) << converted.standard_error;
    for (bool own : {false, true}) {
      EXPECT_EQ(PixelsDiffering(RenderedPdfPage(result, "page.pdf", 1, 150, own),
                                RenderedPdfPage(result, "without-text.pdf", 1, 150, own), 2),
                0)
          << (aspect ? "--aspect, " : "") << (own ? "pdftoppm" : "pdftocairo");
    }
  }
}

// A word as poppler reads it from a page: its text and the box it stands in.
struct PdfWord {
  std::string text;
  double x_min, y_min, x_max, y_max;
};

std::vector<PdfWord> PdfWords(const vxtest::RunResult& result, const std::string& pdf) {
  vxtest::RunResult words = Tool("/usr/bin/pdftotext", {"-bbox", pdf, "-"}, result.directory);
  EXPECT_EQ(words.exit_code, 0) << words.standard_error;
  std::vector<PdfWord> found;
  const std::string& html = words.standard_output;
  for (size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
    PdfWord word;
    if (std::sscanf(html.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">", &word.x_min,
                    &word.y_min, &word.x_max, &word.y_max) != 4) {
      ADD_FAILURE() << html.substr(at, 120);
      continue;
    }
    size_t start = html.find('>', at) + 1;
    word.text = html.substr(start, html.find("</word>", start) - start);
    found.push_back(word);
  }
  return found;
}

TEST_F(Vxpic, PdfCarriesTheTextOfEachRowAtItsCells) {
  // Each row as written (code-page-437 characters) with the colour of each
  // cell, then the text a reader of the PDF gets. Colours: light grey on
  // blue unless given, "h" red on red (a glyph the screen does not show),
  // "b" blinking yellow, a digit white on that background.
  struct Case {
    int row;
    std::string glyphs;
    std::string colours;
    std::string text;
  };
  const std::string kSymbols = "\u263A\u263B\u2665\u2666\u2663\u2660 \u266A\u266B\u263C \u25BA\u25C4\u2195\u203C\u00B6\u00A7"
                               " \u2191\u2193\u2192\u2190 \u25B2\u25BC \u2302 \u2261\u00B1\u2265\u2264\u2320\u2321\u00F7\u2248\u00B0\u221A\u207F\u00B2\u25A0";
  const Case kCases[] = {
      {0, "\u2554\u2550\u2550\u2550\u2550\u2566\u2550\u2550\u2557", "", "\u2554\u2550\u2550\u2550\u2550\u2566\u2550\u2550\u2557"},
      {1, "\u2551 caf\u00E9 Gr\u00F6\u00DFe na\u00EFve \u00C7a \u2551", "", "\u2551 caf\u00E9 Gr\u00F6\u00DFe na\u00EFve \u00C7a \u2551"},
      {2, "    indented,  two blanks between    ", "", "    indented,  two blanks between"},
      {4, kSymbols, "", kSymbols},
      {5, "\u2591\u2592\u2593\u2588\u2584\u258C\u2590\u2580 blocks", "", "\u2591\u2592\u2593\u2588\u2584\u258C\u2590\u2580 blocks"},
      {6, "shown SECRET shown", "      hhhhhh", "shown        shown"},
      {7, "Rainbow", "0123456", "Rainbow"},
      {8, "blinking", "bbbbbbbb", "blinking"},
      {9, "then hidden XXXX", "            hhhh", "then hidden"},
      {24, std::string(70, ' ') + "last cells", "", std::string(70, ' ') + "last cells"},
  };
  Cells cells = Filled(' ', 0x17);
  for (const Case& c : kCases) {
    std::vector<uint8_t> bytes = Cp437Bytes(c.glyphs);
    ASSERT_LE(bytes.size(), 80u) << c.glyphs;
    for (size_t column = 0; column < bytes.size(); ++column) {
      char colour = column < c.colours.size() ? c.colours[column] : ' ';
      cells.bytes[c.row][column] = bytes[column];
      cells.attributes[c.row][column] = colour == 'h' ? 0x44 : colour == 'b' ? 0x9E
                                        : colour >= '0' && colour <= '7' ? static_cast<uint8_t>((colour - '0') << 4 | 0x0F)
                                                                         : 0x17;
    }
  }
  vxtest::RunResult result = RunVxpic({"--pdf", "page.pdf", "page.dump"}, {{"page.dump", DumpText(cells)}});
  ASSERT_EQ(result.exit_code, 0) << result.standard_error;

  // At a fixed pitch of one cell, pdftotext gives the rows that hold text,
  // column for column, trailing blanks cut.
  vxtest::RunResult text = Tool("/usr/bin/pdftotext", {"-fixed", "9", "page.pdf", "-"}, result.directory);
  ASSERT_EQ(text.exit_code, 0) << text.standard_error;
  std::string rows;
  for (const Case& c : kCases) rows += c.text + "\n";
  std::string read;
  for (size_t at = 0; at < text.standard_output.size();) {
    size_t end = text.standard_output.find('\n', at);
    if (end == std::string::npos) end = text.standard_output.size();
    std::string line = text.standard_output.substr(at, end - at);
    if (!line.empty() && line != "\f") read += line + "\n";
    at = end + 1;
  }
  EXPECT_EQ(read, rows);

  // Each word is found at its cells: its box spans them from side to side
  // and stands across the middle of their row.
  std::vector<std::string> expected;
  for (const Case& c : kCases) {
    std::vector<uint8_t> bytes = Cp437Bytes(c.text);
    size_t at = 0;
    int column = 0;
    while (at < c.text.size()) {
      size_t end = c.text.find(' ', at);
      if (end == std::string::npos) end = c.text.size();
      int length = static_cast<int>(Cp437Bytes(c.text.substr(at, end - at)).size());
      if (length > 0) {
        expected.push_back(std::to_string(c.row) + ":" + std::to_string(column) + "-" + std::to_string(column + length) +
                           " " + c.text.substr(at, end - at));
      }
      column += length + 1;
      at = end + 1;
    }
  }
  std::vector<std::string> found;
  for (const PdfWord& word : PdfWords(result, "page.pdf")) {
    int row = static_cast<int>(std::floor((word.y_min + word.y_max) / 2 / 16));
    EXPECT_LT(word.y_min, row * 16 + 8) << word.text;
    EXPECT_GT(word.y_max, row * 16 + 8) << word.text;
    found.push_back(std::to_string(row) + ":" + std::to_string(std::lround(word.x_min / 9)) + "-" +
                    std::to_string(std::lround(word.x_max / 9)) + " " + word.text);
    EXPECT_LT(std::fabs(word.x_min - 9 * std::lround(word.x_min / 9)), 0.01) << word.text;
  }
  std::sort(expected.begin(), expected.end());
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, expected);

  // Selecting a word's cells copies the word and nothing of the rows around.
  const struct {
    int row, column, length;
    std::string word;
  } kSelections[] = {{1, 7, 5, "Gr\u00F6\u00DFe"}, {2, 4, 9, "indented,"}, {7, 0, 7, "Rainbow"}, {24, 70, 4, "last"}};
  for (const auto& selection : kSelections) {
    vxtest::RunResult copied =
        Tool("/usr/bin/pdftotext",
             {"-x", std::to_string(selection.column * 9), "-y", std::to_string(selection.row * 16), "-W",
              std::to_string(selection.length * 9), "-H", "16", "page.pdf", "-"},
             result.directory);
    size_t end = copied.standard_output.find_last_not_of("\n\f");
    EXPECT_EQ(copied.standard_output.substr(0, end + 1), selection.word);
  }
}

// A PSF 2 font of the system's glyphs, `order` giving the glyph stored at each
// position; with a table, each stored glyph lists the code point of its code.
std::string Psf2Font(const std::vector<int>& order, bool table, int height = 16, int skip_code = -1) {
  std::string bytes = "\x72\xB5\x4A\x86";
  auto put32 = [&](uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
  };
  put32(0);
  put32(32);
  put32(table ? 1 : 0);
  put32(static_cast<uint32_t>(order.size()));
  put32(static_cast<uint32_t>(height));
  put32(static_cast<uint32_t>(height));
  put32(8);
  for (int code : order) bytes.append(reinterpret_cast<const char*>(SystemGlyphs().rows[code]), static_cast<size_t>(height));
  if (table) {
    for (int code : order) {
      if (code != skip_code) {
        const glyphs::Utf8Glyph& glyph = glyphs::Utf8(static_cast<uint8_t>(code));
        bytes.append(glyph.bytes, glyph.length);
      }
      bytes += '\xFF';
    }
  }
  return bytes;
}

std::vector<int> InOrder(int count) {
  std::vector<int> order;
  for (int code = 0; code < count; ++code) order.push_back(code);
  return order;
}

TEST_F(Vxpic, OtherFontsByOptionOrSettingAreReadAsPsf1OrPsf2) {
  Cells cells = EveryCodeAndColour();
  std::vector<int> reversed = InOrder(256);
  std::reverse(reversed.begin(), reversed.end());
  std::string gzipped = vxtest::ReadFile(kSystemFont);
  struct Case {
    const char* label;
    std::string font;
    bool by_setting;
  };
  const Case kCases[] = {
      {"PSF 2 without a table, by --font", Psf2Font(InOrder(256), false), false},
      {"PSF 2 in reverse order, placed by its Unicode table, by VELTRAX_FONT", Psf2Font(reversed, true), true},
      {"the system font itself, gzip-compressed, by VELTRAX_FONT", gzipped, true},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> arguments = {"page.dump"};
    std::vector<std::string> environment;
    if (c.by_setting) {
      environment.push_back("VELTRAX_FONT=font.psf");
    } else {
      arguments.insert(arguments.begin(), {"--font", "font.psf"});
    }
    vxtest::RunResult result = RunVxpic(arguments, {{"page.dump", DumpText(cells)}, {"font.psf", c.font}}, environment);
    ASSERT_EQ(result.exit_code, 0) << c.label << ": " << result.standard_error;
    EXPECT_EQ(PageDifferences(ReadPng(result.directory + "/page.png"), cells), "") << c.label;
  }

  // --font wins over the setting.
  vxtest::RunResult result = RunVxpic({"--font", "good.psf", "page.dump"},
                                   {{"page.dump", DumpText(cells)}, {"good.psf", Psf2Font(InOrder(256), false)}},
                                   {"VELTRAX_FONT=missing.psf"});
  EXPECT_EQ(result.exit_code, 0) << result.standard_error;
}

TEST_F(Vxpic, FontsThatAreNotAn8By16CodePage437FontAreRefused) {
  std::string psf1 = SystemFontBytes();
  std::string gzipped = vxtest::ReadFile(kSystemFont);
  std::string eight_by_fourteen = psf1.substr(0, 4 + 256 * 14);
  eight_by_fourteen[2] = 0;
  eight_by_fourteen[3] = 14;
  struct Case {
    const char* label;
    std::string font;
    std::string message;
  };
  const Case kCases[] = {
      {"a text file", "hello\n", "not a PSF console font"},
      {"an empty file", "", "not a PSF console font"},
      {"PSF 1 of 8 x 14", eight_by_fourteen, "glyphs of 8 x 14 pixels, not 8 x 16"},
      {"PSF 2 of 8 x 8", Psf2Font(InOrder(256), false, 8), "glyphs of 8 x 8 pixels, not 8 x 16"},
      {"PSF 2 of 128 glyphs", Psf2Font(InOrder(128), false), "128 glyphs, fewer than the 256 of code page 437"},
      {"a table without the house", Psf2Font(InOrder(256), true, 16, 127),
       "no glyph for U+2302, the character of code 127 in code page 437"},
      {"cut inside the glyphs", psf1.substr(0, 2000), "the file ends inside its glyphs"},
      {"cut inside the table", psf1.substr(0, psf1.size() - 100), "a damaged Unicode table"},
      {"gzip data cut short", gzipped.substr(0, gzipped.size() / 2), "the compressed data ends too early"},
  };
  for (const Case& c : kCases) {
    vxtest::RunResult result = RunVxpic({"--font", "font.psf", "page.dump"},
                                     {{"page.dump", DumpText(Filled('A', 7))}, {"font.psf", c.font}});
    EXPECT_EQ(result.exit_code, 1) << c.label;
    EXPECT_EQ(result.standard_error, "vxpic: font.psf: " + c.message + "\n") << c.label;
    EXPECT_FALSE(result.HasFile("page.png")) << c.label;
  }

  vxtest::RunResult result = RunVxpic({"page.dump"}, {{"page.dump", DumpText(Filled('A', 7))}},
                                   {"VELTRAX_FONT=/nonexistent/font.psf"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.standard_error, "vxpic: /nonexistent/font.psf: No such file or directory\n");
}

TEST_F(Vxpic, AMissingSystemFontNamesThePackage) {
  // The console fonts are hidden behind an empty file system in a mount
  // namespace of the test's own.
  vxtest::ProgramRun run;
  run.program = "/usr/bin/unshare";
  run.arguments = {"-rm", "/bin/sh", "-c", "mount -t tmpfs none /usr/share/consolefonts || exit 99; exec \"$0\" \"$@\"",
                   vxtest::ProgramPath("vxpic"), "page.dump"};
  run.files = {{"page.dump", DumpText(Filled('A', 7))}};
  vxtest::RunResult result = vxtest::Run(run);
  if (result.exit_code == 99 || result.standard_error.rfind("unshare:", 0) == 0) {
    GTEST_SKIP() << "no mount namespace here: " << result.standard_error;
  }
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.standard_error,
            "vxpic: /usr/share/consolefonts/default8x16.psf.gz: No such file or directory (install the console-data "
            "package)\n");
  EXPECT_FALSE(result.HasFile("page.png"));
}

TEST_F(Vxpic, BadDumpsAreRefusedWithTheirLine) {
  std::string good = DumpText(Filled('A', 0x1E));
  auto replaced = [&](size_t at, size_t length, const std::string& with) {
    std::string text = good;
    return text.replace(at, length, with);
  };
  size_t attributes = 25 * 81;  // where the first attribute line starts
  size_t cursor = good.rfind("cursor");
  struct Case {
    const char* label;
    std::string dump;
    std::string message;
  };
  const Case kCases[] = {
      {"empty", "", "page.dump:1: the dump ends before its 25 rows of glyphs"},
      {"a row of 79 glyphs", replaced(0, 1, ""), "page.dump:1: 79 glyphs, not 80"},
      {"a row of 81 glyphs", replaced(81, 0, "A"), "page.dump:2: more than 80 glyphs"},
      {"a glyph outside code page 437", replaced(82, 1, "\xE4\xB8\x80"),
       "page.dump:2: U+4E00 at column 2 is no glyph of code page 437"},
      {"a control character", replaced(0, 1, "\t"), "page.dump:1: U+0009 at column 1 is no glyph of code page 437"},
      {"a line ended by CR LF", replaced(80, 0, "\r"), "page.dump:1: U+000D at column 81 is no glyph of code page 437"},
      {"bytes that are not UTF-8", replaced(3, 1, "\xFF"), "page.dump:1: not UTF-8 text (after 3 glyphs)"},
      {"only the glyph rows", good.substr(0, attributes), "page.dump:26: the dump ends before its 25 rows of attributes"},
      {"an attribute that is not hex", replaced(attributes + 4, 1, "g"),
       "page.dump:26: the attribute of column 3 is not two hex digits"},
      {"an attribute row cut short", replaced(attributes, 2, ""),
       "page.dump:26: 158 characters, not the 160 hex digits of a row of attributes"},
      {"no cursor line", good.substr(0, cursor), "page.dump:51: the dump ends before its cursor line"},
      {"a cursor beyond the last column", replaced(cursor, std::string::npos, "cursor 81 1\n"),
       "page.dump:51: not \"cursor COLUMN ROW\" with a column of 1 to 80 and a row of 1 to 25"},
      {"a cursor without its row", replaced(cursor, std::string::npos, "cursor 1\n"),
       "page.dump:51: not \"cursor COLUMN ROW\" with a column of 1 to 80 and a row of 1 to 25"},
      {"more after the cursor", good + "cursor 1 1\n", "page.dump:52: more text after the cursor line"},
  };
  for (const Case& c : kCases) {
    vxtest::RunResult result = RunVxpic({"page.dump"}, {{"page.dump", c.dump}});
    EXPECT_EQ(result.exit_code, 1) << c.label;
    EXPECT_EQ(result.standard_error, "vxpic: " + c.message + " (not a Veltrax screen dump)\n") << c.label;
    EXPECT_FALSE(result.HasFile("page.png")) << c.label;
  }
  // Without the final line feed the dump is whole all the same.
  vxtest::RunResult result = RunVxpic({"page.dump"}, {{"page.dump", good.substr(0, good.size() - 1)}});
  EXPECT_EQ(result.exit_code, 0) << result.standard_error;
}

TEST_F(Vxpic, FilesAndStreams) {
  std::string good = DumpText(Filled('A', 0x1E));
  Cells cells = Filled('A', 0x1E);

  // A dump that cannot be drawn costs neither the other pictures nor the old
  // picture it would have replaced.
  vxtest::RunResult result =
      RunVxpic({"bad.dump", "good.dump", "missing.dump"},
            {{"good.dump", good}, {"bad.dump", "nonsense\n"}, {"bad.png", "the old picture"}});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.standard_error,
            "vxpic: bad.dump:1: 8 glyphs, not 80 (not a Veltrax screen dump)\n"
            "vxpic: missing.dump: No such file or directory\n");
  EXPECT_EQ(PageDifferences(ReadPng(result.directory + "/good.png"), cells), "");
  EXPECT_EQ(result.File("bad.png"), "the old picture");
  EXPECT_EQ(vxtest::Listing(result.directory), (std::set<std::string>{"bad.dump", "bad.png", "good.dump", "good.png"}));

  // One bad dump and the handout is not written at all.
  result = RunVxpic({"--pdf", "run.pdf", "good.dump", "bad.dump"}, {{"good.dump", good}, {"bad.dump", "x"}});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_FALSE(result.HasFile("run.pdf"));

  // Standard input to standard output.
  vxtest::ProgramRun run;
  run.program = "vxpic";
  run.arguments = {"-"};
  run.keys = good;
  result = vxtest::Run(run);
  ASSERT_EQ(result.exit_code, 0) << result.standard_error;
  vxtest::WriteFile(result.directory + "/out.png", result.standard_output);
  EXPECT_EQ(PageDifferences(ReadPng(result.directory + "/out.png"), cells), "");

  // A picture that cannot be written is named with the reason.
  result = RunVxpic({"-o", "/dev/full", "good.dump"}, {{"good.dump", good}});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.standard_error, "vxpic: /dev/full: No space left on device\n");
  result = RunVxpic({"-o", "no/such/dir/x.png", "good.dump"}, {{"good.dump", good}});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.standard_error, "vxpic: no/such/dir/x.png: No such file or directory\n");

  // A dump whose name already has the picture's ending is not replaced by it.
  result = RunVxpic({"screen.png"}, {{"screen.png", good}});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.standard_error, "vxpic: screen.png: is the dump itself; the picture would replace it\n");
  EXPECT_EQ(result.File("screen.png"), good);
}

TEST_F(Vxpic, CommandLine) {
  vxtest::RunResult result = RunVxpic({"--version"}, {});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.standard_output, "vxpic 7.1.0 (Veltrax screen pictures)\n");
  result = RunVxpic({"--help"}, {});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.standard_output.rfind("Usage: vxpic ", 0), 0u) << result.standard_output;

  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case kCases[] = {
      {{}, "vxpic: no screen dump named: see vxpic --help\n"},
      {{"--svg"}, "vxpic: no screen dump named: see vxpic --help\n"},
      {{"--frobnicate", "a.dump"}, "vxpic: --frobnicate: unknown option: see vxpic --help\n"},
      {{"--png", "--svg", "a.dump"}, "vxpic: --svg: only one of --png, --svg, --pdf, --ans and --bin: see vxpic --help\n"},
      {{"--pdf"}, "vxpic: --pdf: needs the name of the PDF file: see vxpic --help\n"},
      {{"-o", "x.png", "--pdf", "y.pdf", "a.dump"}, "vxpic: --pdf: names the output, and so does -o: see vxpic --help\n"},
      {{"-o", "x.png", "a.dump", "b.dump"},
       "vxpic: -o names the picture of one dump, but 2 are named: see vxpic --help\n"},
      {{"--font"}, "vxpic: --font: needs the name of a PSF font: see vxpic --help\n"},
      {{"--pdf", "x.pdf", "a.dump", "--title"}, "vxpic: --title: needs the title of the PDF: see vxpic --help\n"},
      {{"--title", "Show", "a.dump"}, "vxpic: --title: only a PDF and art have a title: see vxpic --help\n"},
  };
  for (const Case& c : kCases) {
    result = RunVxpic(c.arguments, {});
    EXPECT_EQ(result.exit_code, 2) << c.message;
    EXPECT_EQ(result.standard_error, c.message);
  }

  // Option values after "=", and a dump named like an option after "--".
  std::string good = DumpText(Filled('A', 7));
  result = RunVxpic({"--output=x.svg", "--", "-a.dump"}, {{"-a.dump", good}});
  EXPECT_EQ(result.exit_code, 0) << result.standard_error;
  EXPECT_EQ(result.File("x.svg").rfind("<?xml", 0), 0u);
}

// The same screen as ANSI art: code-page-437 bytes, colours by SGR (ANSI
// order: red 1, blue 4), bright foregrounds by bold, blink by SGR 5, each row
// placed by CUP. The codes ansilove acts on (tab, line feed, carriage return,
// end of file, escape) cannot stand in its text: they are written as blanks
// and marked, so that the comparison leaves their cells out.
std::string AnsiArt(const Cells& cells, bool skipped[25][80]) {
  constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::string art;
  for (int row = 0; row < 25; ++row) {
    art += "\x1b[" + std::to_string(row + 1) + ";1H";
    int current = -1;
    for (int column = 0; column < 80; ++column) {
      uint8_t attribute = cells.attributes[row][column];
      if (attribute != current) {
        art += "\x1b[0;";
        if ((attribute & 0x80) != 0) art += "5;";
        if ((attribute & 0x08) != 0) art += "1;";
        art += std::to_string(30 + kAnsi[attribute & 7]) + ";" + std::to_string(40 + kAnsi[attribute >> 4 & 7]) + "m";
        current = attribute;
      }
      uint8_t byte = cells.bytes[row][column];
      skipped[row][column] = byte == 9 || byte == 10 || byte == 13 || byte == 26 || byte == 27;
      art += static_cast<char>(skipped[row][column] ? ' ' : byte);
    }
  }
  return art;
}

TEST_F(Vxpic, AnsiloveDrawsTheSameScreens) {
  struct Case {
    const char* label;
    Cells cells;
    double threshold;
  };
  // Measured: 99.06 % of the colour chart's pixels and 98.36 % of the page of
  // every code are equal. What differs is the design of some glyphs: Debian's
  // default8x16 and ansilove's VGA font draw 45 of the 251 codes compared a
  // little differently (0 with a dot, @, M, T, V to Z, f, m, v to x, some
  // accented letters, Greek and mathematical signs); the colours and the ninth
  // column (ansilove's -b 9 repeats the eighth for 192-223 too) agree
  // everywhere, which is checked on its own below.
  const Case kCases[] = {
      {"the example's colour chart", CellsOfDump(vxtest::ReadFile(std::string(VELTRAX_SOURCE_DIR) +
                                                                  "/tests/golden/example/colours.dump")),
       0.985},
      {"every code in every colour", EveryCodeAndColour(), 0.98},
  };
  for (const Case& c : kCases) {
    bool skipped[25][80];
    vxtest::RunResult result =
        RunVxpic({"screen.dump"}, {{"screen.dump", DumpText(c.cells)}, {"screen.ans", AnsiArt(c.cells, skipped)}});
    ASSERT_EQ(result.exit_code, 0) << result.standard_error;
    std::string error;
    Picture theirs = vxtest::Ansilove(result.directory, "screen.ans", {"-f", "80x25", "-b", "9", "-c", "80"}, &error);
    ASSERT_EQ(error, "") << c.label;
    Picture ours = ReadPng(result.directory + "/screen.png");
    ASSERT_EQ(theirs.width, 720) << c.label;
    ASSERT_EQ(theirs.height, 400) << c.label;
    long equal = 0;
    long compared = 0;
    int ninth_column_differs = 0;
    int colours_differ = 0;
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        if (skipped[row][column]) continue;
        std::set<uint32_t> our_colours;
        std::set<uint32_t> their_colours;
        for (int y = row * 16; y < row * 16 + 16; ++y) {
          for (int x = column * 9; x < column * 9 + 9; ++x) {
            ++compared;
            equal += ours.At(x, y) == theirs.At(x, y);
            our_colours.insert(ours.At(x, y));
            their_colours.insert(theirs.At(x, y));
            if (x % 9 == 8) ninth_column_differs += ours.At(x, y) != theirs.At(x, y);
          }
        }
        // A glyph that one font draws and the other leaves blank would show
        // one colour against two: only the colours of cells both draw count.
        if (our_colours.size() == their_colours.size()) colours_differ += our_colours != their_colours;
      }
    }
    double share = static_cast<double>(equal) / static_cast<double>(compared);
    std::printf("[ ansilove ] %s: %.2f %% of %ld pixels equal\n", c.label, 100.0 * share, compared);
    EXPECT_GE(share, c.threshold) << c.label;
    EXPECT_EQ(ninth_column_differs, 0) << c.label;
    EXPECT_EQ(colours_differ, 0) << c.label;
  }
}

}  // namespace
