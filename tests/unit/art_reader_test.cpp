// The readers of drawn screens fed bytes: ANSI art as a PC showed it, .BIN
// and XBin, the SAUCE record, the kind of art a file is, and the art written
// back out; tables of cases, each a sequence or a limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "art/ansi_reader.h"
#include "art/art_file.h"
#include "art/art_writer.h"
#include "art/binary_reader.h"
#include "art/sauce.h"
#include "tests/support/art_bytes.h"
#include "tests/support/cells.h"

namespace {

using vxtest::Csi;
using vxtest::XBinHeader;

// A view of `text`, which must outlive it.
std::span<const uint8_t> Bytes(const std::string& text) {
  return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Row `row` (from 1) of the canvas as its characters, trailing blanks cut.
std::string Row(const art::Canvas& canvas, int row) {
  std::string text;
  for (int column = 0; column < 80; ++column) text += static_cast<char>(canvas.At(row - 1, column).character);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

struct Span {
  int row;
  int first;  // columns from 1
  int last;
  uint8_t attribute;
};

struct AnsiCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> rows;  // from row 1; every later row blank
  std::vector<Span> spans = {};   // attributes of some cells
  int height = -1;                // -1: as many as the rows given
  int width = 80;
};

const std::vector<AnsiCase>& AnsiCases() {
  static const std::vector<AnsiCase> cases = {
      // Where ansilove shows what no PC did, the PC.
      {"bold given twice stays bright", Csi("1;31m") + "a" + Csi("1m") + "b", {"ab"}, {{1, 1, 2, 0x0C}}},
      {"an empty field is 0, an empty sequence too", Csi("31m") + "a" + Csi(";32m") + "b" + Csi("m") + "c" +
       Csi("33;m") + "d", {"abcd"}, {{1, 1, 1, 0x04}, {1, 2, 2, 0x02}, {1, 3, 4, 0x07}}},
      {"a carriage return goes back to column 1", "abcdef\rXY", {"XYcdef"}},
      {"a sequence ends at its final byte, an unknown one showing nothing", "a" + Csi("2X") + "bcdefghijk",
       {"abcdefghijk"}},
      // DOS's control characters.
      {"a bell shows nothing, a backspace goes back", "ab\x07" "c\x08" "d", {"abd"}},
      {"a tab writes blanks in the pen's colours to the next stop of eight", Csi("44m") + "ab\tc\t\tz",
       {"ab      c               z"}, {{1, 1, 25, 0x17}}},
      {"a backspace stops at column 1", "\x08\x08x", {"x"}},
      // ANSI.SYS's cursor.
      {"CUF stops at the last column", "a" + Csi("80C") + "b", {"a" + std::string(78, ' ') + "b"}},
      {"CUP counts 0 as 1 and stops at the last column", Csi("0;0H") + "a" + Csi("3;200H") + "b",
       {"a", "", std::string(79, ' ') + "b"}},
      {"HVP is CUP", Csi("2;3f") + "a", {"", "  a"}},
      {"CUU stops at the top row, CUB at column 1", Csi("5A") + "a" + Csi("9D") + "b", {"b"}},
      {"CUD goes below the art's last row", "a" + Csi("3B") + "b", {"a", "", "", " b"}},
      {"save and restore the cursor", "ab" + Csi("s") + Csi("5;5H") + "x" + Csi("u") + "c",
       {"abc", "", "", "", "    x"}},
      {"ESC[A ESC[79C reaches column 80 of the row above", std::string(79, '.') + "\r\n" + Csi("A") + Csi("79C") +
       "Z" + "n", {std::string(79, '.') + "Z", "n"}},
      {"EL erases to the end of the line in the pen's colours", "abcdefgh" + Csi("1;3H") + Csi("41m") + Csi("K"),
       {"ab"}, {{1, 1, 2, 0x07}, {1, 3, 80, 0x47}}},
      {"ED 2 erases everything and goes home", "abc\r\ndef" + Csi("2J") + "xy", {"xy"}},
      {"ED 0 and 1 are not ANSI.SYS's", "abc" + Csi("J") + Csi("1J"), {"abc"}},
      // Colours.
      {"reverse: the colours change places, brightness stays with the foreground",
       Csi("1;31;44m") + "a" + Csi("7m") + "b" + Csi("0;7m") + "c", {"abc"},
       {{1, 1, 1, 0x1C}, {1, 2, 2, 0x49}, {1, 3, 3, 0x70}}},
      {"conceal: the foreground takes the background's colour", Csi("31;44m") + Csi("8m") + "a" + Csi("28m") + "b",
       {"ab"}, {{1, 1, 1, 0x11}, {1, 2, 2, 0x14}}},
      {"22, 25, 27 and 39, 49 end what they name", Csi("1;5;7;31;44m") + Csi("22;25;27;39;49m") + "a", {"a"},
       {{1, 1, 1, 0x07}}},
      {"blink is the blink bit", Csi("5;36;42m") + "a", {"a"}, {{1, 1, 1, 0xA3}}},
      {"90-97 and 100-107 were not ANSI.SYS's", Csi("91;101m") + "a", {"a"}, {{1, 1, 1, 0x07}}},
      {"24-bit colours: the nearest of the 16; bold leaves that foreground as it is",
       Csi("1;250;80;80t") + "a" + Csi("0;0;0;160t") + "b" + Csi("1m") + Csi("1;0;0;170t") + "c" + Csi("32m") + "d",
       {"abcd"}, {{1, 1, 1, 0x0C}, {1, 2, 2, 0x1C}, {1, 3, 3, 0x11}, {1, 4, 4, 0x1A}}},
      {"a 24-bit bright background is the blink bit", Csi("0;255;255;85t") + "a", {"a"}, {{1, 1, 1, 0xE7}}},
      {"a 24-bit sequence of fewer than four fields does nothing", Csi("1;255t") + "a", {"a"}, {{1, 1, 1, 0x07}}},
      // Lines and the end.
      {"a line of 80 columns and its line end leave an empty row", std::string(80, 'x') + "\r\ny",
       {std::string(80, 'x'), "", "y"}},
      {"a line feed alone is a new line", "ab\ncd", {"ab", "cd"}},
      {"a line of 7,674 columns wraps at the 80th, row after row", std::string(7674, 'w'), {}, {}, 96},
      {"the last row written sets the height, not where the cursor went", "a\r\n\r\n\r\n", {"a"}},
      {"Ctrl-Z ends the art", "ab\x1a" "cd\r\nef", {"ab"}},
      {"an Esc not followed by [ is dropped, the byte after it shown", "a\x1bMb\x1b\x1b[31mc", {"aMbc"},
       {{1, 4, 4, 0x04}}},
      {"NUL and the glyphs of control codes", std::string("\x00\x01\x1f\x7f\x0b\x0c", 6),
       {std::string("\x00\x01\x1f\x7f\x0b\x0c", 6)}},
      // Limits.
      {"a parameter of a hundred digits is the largest there is", Csi(std::string(100, '9') + "C") + "x",
       {std::string(79, ' ') + "x"}},
      {"fields past the 16th are read and dropped", Csi(std::string(60, '1') + ";" + [] {
         std::string fields;
         for (int i = 0; i < 30; ++i) fields += "1;";
         return fields;
       }() + "31m") + "a",
       {"a"}, {{1, 1, 1, 0x0F}}},
      {"a control byte ends a sequence unfinished, and acts", "zz" + Csi("31") + "\ra", {"az"}, {{1, 1, 1, 0x07}}},
      {"SAUCE's width of 40 wraps there", std::string(50, 'n'), {std::string(40, 'n'), std::string(10, 'n')}, {}, -1,
       40},
      {"a width of 100 keeps the first 80 of each row", std::string(150, 'v'),
       {std::string(80, 'v'), std::string(50, 'v')}, {}, -1, 100},
  };
  return cases;
}

TEST(AnsiReader, ReadsAsAPcShowedIt) {
  for (const AnsiCase& c : AnsiCases()) {
    art::Canvas canvas(c.width);
    art::AnsiReader reader(canvas);
    for (uint8_t byte : Bytes(c.bytes)) {
      if (!reader.Feed(byte)) break;
    }
    int height = c.height >= 0 ? c.height : static_cast<int>(c.rows.size());
    EXPECT_EQ(canvas.Height(), height) << c.name;
    for (size_t row = 0; row < c.rows.size(); ++row) {
      EXPECT_EQ(Row(canvas, static_cast<int>(row) + 1), c.rows[row]) << c.name << ", row " << row + 1;
    }
    for (const Span& span : c.spans) {
      for (int column = span.first; column <= span.last; ++column) {
        EXPECT_EQ(canvas.At(span.row - 1, column - 1).attribute, span.attribute)
            << c.name << ", row " << span.row << ", column " << column;
      }
    }
  }
}

TEST(AnsiReader, WhatItTellsOfTheArt) {
  struct Case {
    const char* name;
    std::string bytes;
    bool inside_sequence;
    bool ice;
    bool ended;  // by a Ctrl-Z
  };
  const Case kCases[] = {
      {"the end inside a sequence", "ab" + Csi("12"), true, false, false},
      {"the end after an Esc", "ab\x1b", true, false, false},
      {"an endless sequence: a million digits", Csi(std::string(1000000, '7')), true, false, false},
      {"?33h asks for bright backgrounds", Csi("?33h") + "a", false, true, false},
      {"?33l takes it back", Csi("?33h") + Csi("?33l"), false, false, false},
      {"33 among other modes asks too", Csi("?7;33h"), false, true, false},
      {"other modes ask nothing", Csi("?7h") + Csi("=7h") + Csi("7h") + Csi("?25h") + Csi("33h"), false, false, false},
      {"Ctrl-Z inside a sequence ends the art", Csi("1") + "\x1a", false, false, true},
  };
  for (const Case& c : kCases) {
    art::Canvas canvas;
    art::AnsiReader reader(canvas);
    bool ended = false;
    for (uint8_t byte : Bytes(c.bytes)) {
      if (!reader.Feed(byte)) {
        ended = true;
        break;
      }
    }
    EXPECT_EQ(reader.FinishInsideSequence(), c.inside_sequence) << c.name;
    EXPECT_EQ(reader.AskedForIce(), c.ice) << c.name;
    EXPECT_EQ(ended, c.ended) << c.name;
    // Once ended, nothing more counts.
    if (ended) {
      EXPECT_FALSE(reader.Feed('x')) << c.name;
    }
  }
}

TEST(AnsiReader, RowsPastTheLastKeptAreCounted) {
  art::Canvas canvas;
  art::AnsiReader reader(canvas);
  std::string bytes = Csi("65535B") + "x" + Csi("9999;1H") + "y";
  for (uint8_t byte : Bytes(bytes)) reader.Feed(byte);
  EXPECT_TRUE(canvas.CutBelow());
  EXPECT_EQ(canvas.Height(), 9999);
  EXPECT_EQ(canvas.At(9998, 0).character, 'y');
}

// ---- .BIN and XBin ----

TEST(BinaryReaders, BinCellsRowByRow) {
  art::Canvas canvas(3);  // three cells a row
  art::BinReader reader(canvas);
  std::string bytes = "a\x01" "b\x02" "c\x03" "d\x04" "e";
  for (uint8_t byte : Bytes(bytes)) reader.Feed(byte);
  EXPECT_EQ(Row(canvas, 1), "abc");
  EXPECT_EQ(Row(canvas, 2), "d");
  EXPECT_EQ(canvas.At(1, 0).attribute, 0x04);
  EXPECT_TRUE(reader.HalfCell());
}

TEST(BinaryReaders, XBinHeadersAndRuns) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string refusal;
    std::vector<std::string> rows;
    int rows_read;
    bool whole;
  };
  const Case kCases[] = {
      {"plain cells", XBinHeader(2, 2, 16, 0) + "a\x07" "b\x07" "c\x07" "d\x07", "", {"ab", "cd"}, 2, true},
      {"a palette and a font passed over",
       XBinHeader(1, 1, 8, 0x03) + std::string(48, 'P') + std::string(8 * 256, 'F') + "z\x07", "", {"z"}, 1, true},
      {"a font of 512 characters", XBinHeader(1, 1, 2, 0x12) + std::string(2 * 512, 'F') + "y\x07", "", {"y"}, 1, true},
      {"a font height of 0 is the VGA's 16", XBinHeader(1, 1, 0, 0x02) + std::string(16 * 256, 'F') + "x\x07", "",
       {"x"}, 1, true},
      {"each kind of run, one going on into the next row",
       XBinHeader(3, 3, 16, 0x04) + "\x01" "a\x07" "b\x07" + "\x42" "c\x07\x07\x07" + "\x81\x07" "de" + "\xC1" "f\x07",
       "", {"abc", "ccd", "eff"}, 3, true},
      {"the file ends before the image does", XBinHeader(2, 3, 16, 0) + "a\x07" "b\x07" "c\x07", "", {"ab", "c"}, 1,
       false},
      {"a compressed file that ends inside a run", XBinHeader(4, 1, 16, 0x04) + "\x43" "q", "", {}, 0, false},
      {"no XBin", "XBIM\x1a" + std::string(6, '\0'), "not an XBin: it does not begin with XBIN and Ctrl-Z", {}, 0,
       false},
      {"a font of 33 lines", XBinHeader(1, 1, 33, 0x02), "an XBin whose font is 33 lines high, not 1 to 32", {}, 0,
       false},
      {"no cells at all", XBinHeader(0, 5, 16, 0), "", {}, 0, true},
  };
  for (const Case& c : kCases) {
    art::Canvas canvas;
    art::XBinReader reader(canvas);
    for (uint8_t byte : Bytes(c.bytes)) {
      if (!reader.Feed(byte)) break;
    }
    EXPECT_EQ(reader.Refusal(), c.refusal) << c.name;
    for (size_t row = 0; row < c.rows.size(); ++row) {
      EXPECT_EQ(Row(canvas, static_cast<int>(row) + 1), c.rows[row]) << c.name << ", row " << row + 1;
    }
    EXPECT_EQ(reader.RowsRead(), c.rows_read) << c.name;
    EXPECT_EQ(reader.Whole(), c.whole) << c.name;
  }
}

// A huge XBin whose runs would expand past every row kept stops there.
TEST(BinaryReaders, AnXBinStopsBelowTheRowsKept) {
  std::string xbin = XBinHeader(1, 60000, 16, 0x04);
  for (int i = 0; i < 60000 / 64; ++i) xbin += "\xFF" "x\x07";
  art::Canvas canvas;
  art::XBinReader reader(canvas);
  size_t fed = 0;
  for (uint8_t byte : Bytes(xbin)) {
    ++fed;
    if (!reader.Feed(byte)) break;
  }
  EXPECT_LT(fed, xbin.size());
  EXPECT_TRUE(canvas.CutBelow());
  EXPECT_EQ(canvas.Height(), art::kMostRows);
}

// ---- SAUCE, and which art a file is ----

// A record whose texts, size and height the reader's test looks for.
std::string Record(int data_type, int file_type, int width, int flags, int comments = 0) {
  return vxtest::Sauce({.title = "Title here", .author = "An author", .date = "19960807", .file_size = 16,
                        .data_type = data_type, .file_type = file_type, .width = width, .height = 25,
                        .comments = comments, .flags = flags});
}

TEST(Sauce, TheRecordAndWhereTheArtEnds) {
  struct Case {
    const char* name;
    std::string file;
    bool present;
    size_t art_end;
  };
  std::string comment = "COMNT" + std::string(64, 'c');
  const Case kCases[] = {
      {"a record after a Ctrl-Z", "art\x1a" + Record(1, 1, 80, 1), true, 3},
      {"a record without a Ctrl-Z before it", "art" + Record(1, 1, 80, 1), true, 3},
      {"a comment block before it", "art\x1a" + comment + Record(1, 1, 80, 1, 1), true, 3},
      {"a comment block promised but not there", "art\x1a" + Record(1, 1, 80, 1, 2), true, 3},
      {"no record", "art and more", false, 12},
      {"a file shorter than a record", "SAUCE00", false, 7},
  };
  for (const Case& c : kCases) {
    art::Sauce sauce = art::ReadSauce(Bytes(c.file));
    EXPECT_EQ(sauce.present, c.present) << c.name;
    EXPECT_EQ(sauce.art_end, c.art_end) << c.name;
  }
  art::Sauce sauce = art::ReadSauce(Bytes("x\x1a" + Record(5, 40, 0, 0x05)));
  EXPECT_EQ(sauce.title, "Title here");
  EXPECT_EQ(sauce.author, "An author");
  EXPECT_EQ(sauce.date, "19960807");
  EXPECT_EQ(sauce.file_size, 16u);
  EXPECT_EQ(sauce.data_type, 5);
  EXPECT_EQ(sauce.file_type, 40);
  EXPECT_EQ(sauce.info[1], 25);
  EXPECT_EQ(sauce.font, "IBM VGA");
  EXPECT_TRUE(sauce.Ice());
  EXPECT_TRUE(sauce.eof_before);

  // Written and read back.
  art::SauceFields fields;
  fields.title = "A title";
  fields.date = "20270103";
  fields.file_size = 4000;
  fields.width = 80;
  fields.height = 25;
  fields.flags = art::kIceFlag | art::kNinePixelFlag;
  std::string written = art::FormatSauce(fields);
  ASSERT_EQ(written.size(), 129u);
  EXPECT_EQ(written[0], '\x1a');
  art::Sauce read = art::ReadSauce(Bytes("art" + written));
  EXPECT_EQ(read.title, "A title");
  EXPECT_EQ(read.info[0], 80);
  EXPECT_EQ(read.info[1], 25);
  EXPECT_EQ(read.flags, 0x05);
  EXPECT_EQ(read.art_end, 3u);
}

TEST(Sauce, WhichArtAFileIs) {
  using art::Format;
  using art::Reading;
  struct Case {
    const char* name;
    std::string file_name;
    std::string bytes;
    Reading reading;
    Format format;
  };
  const Case kCases[] = {
      {"a text", "NOTES.TXT", "words", Reading::kAsItSays, Format::kText},
      {"by the name, in any case", "TITLE.ans", "x", Reading::kAsItSays, Format::kAnsi},
      {".BIN", "screen.Bin", "x", Reading::kAsItSays, Format::kBin},
      {".XB", "DIR/ART.XB", "x", Reading::kAsItSays, Format::kXBin},
      {"an .XBIN ending is none of them", "ART.XBIN", "x", Reading::kAsItSays, Format::kText},
      {"SAUCE's ANSI art whatever the name", "TITLE.TXT", "x\x1a" + Record(1, 1, 80, 0), Reading::kAsItSays,
       Format::kAnsi},
      {"SAUCE's binary text before the name", "TITLE.ANS", "x\x1a" + Record(5, 40, 0, 0), Reading::kAsItSays,
       Format::kBin},
      {"SAUCE's XBin", "TITLE", "x\x1a" + Record(6, 0, 80, 0), Reading::kAsItSays, Format::kXBin},
      {"SAUCE's plain text is a text", "README", "x\x1a" + Record(1, 0, 80, 0), Reading::kAsItSays, Format::kText},
      {"--text whatever it says", "TITLE.ANS", "x", Reading::kText, Format::kText},
      {"--art: ANSI art", "NOTES.TXT", "x", Reading::kArt, Format::kAnsi},
      {"--art: an XBin by its start", "NOTES.TXT", XBinHeader(1, 1, 16, 0), Reading::kArt, Format::kXBin},
  };
  for (const Case& c : kCases) {
    art::Sauce sauce = art::ReadSauce(Bytes(c.bytes));
    EXPECT_EQ(art::ChooseFormat(c.file_name, Bytes(c.bytes), sauce, c.reading), c.format) << c.name;
  }
}

TEST(ArtFile, WhatIsNotShownIsSaid) {
  struct Case {
    const char* name;
    std::string bytes;
    art::Format format;
    std::vector<std::string> notices;
    std::string refusal = "";
    bool ice = false;
  };
  const Case kCases[] = {
      {"nothing to say", "hello", art::Format::kAnsi, {}},
      {"an art wider than 80 by its SAUCE", std::string(200, 'w') + "\x1a" + Record(1, 1, 160, 0), art::Format::kAnsi,
       {"160 columns wide: the first 80 are shown"}},
      {"iCE by SAUCE", "a\x1a" + Record(1, 1, 80, 1), art::Format::kAnsi, {}, "", true},
      {"the end inside a sequence", "a\x1b[3", art::Format::kAnsi,
       {"it ends inside an escape sequence, which is not shown"}},
      {"a .BIN's half cell", "ab" "c", art::Format::kBin, {"its last byte, a character without its attribute, is not shown"}},
      {"a .BIN's Ctrl-Z before its record is no cell", "ab\x1a" + Record(5, 40, 0, 0), art::Format::kBin, {}},
      {"a .BIN's last attribute may be a Ctrl-Z", "a\x1a\x1a" + Record(5, 40, 0, 0), art::Format::kBin, {}},
      {"an XBin's palette and font",
       XBinHeader(1, 1, 16, 0x0B) + std::string(48, 'p') + std::string(16 * 256, 'f') + "x\x07", art::Format::kXBin,
       {"its own palette is not shown: the VGA colours are",
        "its own font (16 lines, 256 characters) is not shown: the VGA font is"}, "", true},
      {"an XBin shorter than its header says", XBinHeader(2, 9, 16, 0) + "a\x07" "b\x07" "c\x07", art::Format::kXBin,
       {"its header promises 9 rows of 2 columns, the file holds 1 of them whole: the rest is blank"}},
      {"an XBin too short for a header", "XBIN\x1a\x01", art::Format::kXBin, {},
       "not an XBin: the file ends before its header's 11 bytes"},
      {"rows past the last kept", Csi("12000B") + "x", art::Format::kAnsi,
       {"it runs past 10,000 rows: the rows after them are not shown"}},
  };
  for (const Case& c : kCases) {
    art::Art art = art::ReadArt(Bytes(c.bytes), c.format);
    EXPECT_EQ(art.notices, c.notices) << c.name;
    EXPECT_EQ(art.refusal, c.refusal) << c.name;
    EXPECT_EQ(art.ice, c.ice) << c.name;
  }
  // The Ctrl-Z that is a .BIN's last attribute is kept as one.
  art::Art bin = art::ReadArt(Bytes(std::string("a\x1a\x1a") + Record(5, 40, 0, 0)), art::Format::kBin);
  EXPECT_EQ(bin.canvas.At(0, 0).attribute, 0x1A);
}

// ---- Art written, and read back ----

art::Page EveryCode(bool ice) {
  art::Page page;
  std::vector<vxtest::CellRow> rows = vxtest::EveryCodeScreen();
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) page.cells[row][column] = rows[row][column];
  }
  page.ice = ice;
  return page;
}

TEST(ArtWriter, TheShortSequencesEditorsWrite) {
  art::Page page;
  for (auto& row : page.cells) {
    for (screen::Cell& cell : row) cell = screen::Cell{' ', 7};
  }
  page.cells[0][0] = screen::Cell{'A', 0x1E};
  page.cells[0][6] = screen::Cell{'B', 0x1E};
  page.cells[1][0] = screen::Cell{'C', 0x9E};
  page.cells[1][1] = screen::Cell{'D', 0x16};
  std::string art = art::WriteAnsi(page, "t", "20270103").bytes;
  std::string expected = "\x1b[0m\x1b[1;33;44mA\x1b[5CB\r\n\x1b[5mC\x1b[0;33;44mD\r\n";
  for (int row = 3; row <= 24; ++row) expected += "\r\n";
  expected += "\x1b[37;40m ";  // the last row holds a character, so the art is 25 rows high
  ASSERT_GE(art.size(), expected.size() + 129);
  EXPECT_EQ(art.substr(0, art.size() - 129), expected);
}

TEST(ArtWriter, WhatIsWrittenReadsBackCellForCell) {
  for (bool ice : {false, true}) {
    art::Page page = EveryCode(ice);
    for (bool bin : {false, true}) {
      art::Written written = bin ? art::WriteBin(page, "every code", "20270103")
                                 : art::WriteAnsi(page, "every code", "20270103");
      art::Art read = art::ReadArt(Bytes(written.bytes), bin ? art::Format::kBin : art::Format::kAnsi);
      EXPECT_EQ(read.ice, ice);
      EXPECT_EQ(read.canvas.Height(), 25);
      EXPECT_EQ(read.sauce.title, "every code");
      EXPECT_TRUE(read.notices.empty());
      int blanked = 0;
      for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
          screen::Cell want = page.cells[row][column];
          screen::Cell got = read.canvas.At(row, column);
          if (!bin && art::AnsiCannotShow(want.character)) {
            ++blanked;
            want.character = ' ';
          }
          EXPECT_EQ(got.character, want.character) << "row " << row << ", column " << column;
          EXPECT_EQ(got.attribute, want.attribute) << "row " << row << ", column " << column;
        }
      }
      EXPECT_EQ(written.blanked, blanked);
    }
  }
}

}  // namespace
