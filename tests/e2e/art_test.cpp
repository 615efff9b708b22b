// Drawn screens through vxconv and veltrax: every cell of every page the
// converted script shows held to ansilove's picture of the same art; the
// examples of Debian's ansilove package read where it installs them, and art
// this project draws here for every sequence they lack (tests/README.md).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/ansilove_reference.h"
#include "tests/support/art_bytes.h"
#include "tests/support/cells.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_check.h"
#include "tests/support/script_run.h"

namespace {

using vxtest::At;
using vxtest::CellRow;
using vxtest::CellsOf;
using vxtest::Csi;
using vxtest::DumpOf;
using vxtest::EveryCodeScreen;
using vxtest::Sauce;
using vxtest::XBinHeader;

constexpr const char* kExamples = "/usr/share/doc/ansilove/examples";

// ---- Art drawn here, byte by byte ----

// The date of the SAUCE records drawn here.
constexpr const char* kDate = "20270103";

// ANSI art that uses each sequence ANSI editors write and ansilove reads as a
// PC does, on two pages.
std::string EverySequence() {
  std::string art = Csi("0m") + Csi("2J") + "cleared away" + Csi("2J") + Csi("?7h") + Csi("=7h") + Csi("?33l");
  // Colours: up to four fields, bold, blink, reverse, each of the 16.
  art += Csi("1;37;44m") + "Title" + Csi("0;31m") + " red" + Csi("1m") + " bright" + Csi("5;32;41m") + " blink" +
         Csi("0;7;33m") + " reverse" + Csi("1;7;36;45m") + " both" + Csi("0m") + "\r\n";
  for (int colour = 0; colour < 8; ++colour) {
    art += Csi("0;3" + std::to_string(colour) + ";4" + std::to_string(7 - colour) + "m") + "dim" +
           Csi("1m") + "lit";
  }
  art += Csi("0m") + "\r\n";
  // The glyphs of control codes a PC shows, NUL, and the marks of scripts.
  for (int code : {1, 2, 3, 4, 5, 6, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 28, 29, 30, 31, 127, 0}) {
    art += static_cast<char>(code);
  }
  art += " #^~@ \xb0\xb1\xb2\xdb\xdf\xdc\xc9\xcd\xbb\xff\r\n";
  // A row of 80 columns and its line end: an empty row after it.
  art += Csi("1;33m") + std::string(80, '\xdb') + Csi("0m") + "\r\n";
  // A line of 800 columns that wraps at the 80th, and a line feed alone.
  for (int i = 0; i < 800; ++i) art += static_cast<char>('A' + i % 26);
  art += "\n";
  // Runs of blanks, and column 80 reached from below its line end.
  art += Csi("36m") + "left" + Csi("30C") + "middle" + Csi("30C") + "end";
  art += std::string(79 - 4 - 30 - 6 - 30 - 3, '.') + "\r\n" + Csi("A") + Csi("79C") + "Z";
  // Places: CUP and HVP, save and restore, up, down, forward, back.
  art += Csi("20;30H") + "at 20,30" + Csi("s") + Csi("5A") + "up five" + Csi("u") + "back" + Csi("3B") + "down" +
         Csi("12D") + "left" + Csi("19;1f") + "hvp";
  // PabloDraw's 24-bit colours, as exact VGA colours.
  art += Csi("22;1H") + Csi("1;255;85;85t") + "rgb" + Csi("0;0;0;170t") + " on blue" + Csi("0m");
  // The last cell of the first page, and the second page.
  art += Csi("25;80H") + Csi("1;32m") + "Q" + Csi("0m") + Csi("30;10H") + "page two" + Csi("41m") + "   " + Csi("0m");
  art += "\x1a" "after the end: never shown";
  return art;
}

// A screen in iCE colours: every background with the blink bit, by SAUCE's flag.
std::string IceColours() {
  std::string art = Csi("0m");
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 8; ++foreground) {
      art += Csi("0;5;3" + std::to_string(foreground) + ";4" + std::to_string(background) + "m") + "ice" +
             Csi("0;3" + std::to_string(foreground) + ";4" + std::to_string(background) + "m") + "dim ";
    }
    art += Csi("0m") + "\r\n";
  }
  return art + "\x1a" +
         Sauce({.title = "iCE colours", .author = "the Veltrax project", .date = kDate, .height = 8, .flags = 0x01});
}

// Every code in many attributes, as .BIN: 160 bytes a row.
std::string EveryCodeBin(int rows) {
  std::string bin;
  for (int cell = 0; cell < 80 * rows; ++cell) {
    bin += static_cast<char>(cell % 256);
    bin += static_cast<char>((cell * 7 + cell / 256) % 256);
  }
  return bin;
}

// An XBin of `width` x `height` cells, each run kind of the compression in
// turn, or its cells plain.
std::string XBin(int width, int height, bool compressed, int flags, const std::string& extra = "") {
  std::string xbin = XBinHeader(width, height, 16, flags | (compressed ? 0x04 : 0)) + extra;
  int cells = width * height;
  auto cell_of = [](int i) {
    int run = i / 37;  // runs of 37 cells share what their kind repeats
    uint8_t character = static_cast<uint8_t>(run % 3 == 1 ? 0xB0 + run % 4 : 32 + (i * 5) % 224);
    uint8_t attribute = static_cast<uint8_t>(run % 3 == 2 ? 0x1E + run : i * 3 + run);
    return std::pair<uint8_t, uint8_t>{character, attribute};
  };
  if (!compressed) {
    for (int i = 0; i < cells; ++i) {
      xbin += static_cast<char>(cell_of(i).first);
      xbin += static_cast<char>(cell_of(i).second);
    }
    return xbin;
  }
  for (int i = 0; i < cells;) {
    int kind = i / 37 % 4;
    int count = cells - i < 37 ? cells - i : 37;
    if (count > 64) count = 64;
    xbin += static_cast<char>(kind << 6 | (count - 1));
    auto first = cell_of(i);
    if (kind == 3) {
      xbin += static_cast<char>(first.first);
      xbin += static_cast<char>(first.second);
    } else if (kind == 1) {
      xbin += static_cast<char>(first.first);
      for (int j = 0; j < count; ++j) xbin += static_cast<char>(cell_of(i + j).second);
    } else if (kind == 2) {
      xbin += static_cast<char>(first.second);
      for (int j = 0; j < count; ++j) xbin += static_cast<char>(cell_of(i + j).first);
    } else {
      for (int j = 0; j < count; ++j) {
        xbin += static_cast<char>(cell_of(i + j).first);
        xbin += static_cast<char>(cell_of(i + j).second);
      }
    }
    i += count;
  }
  return xbin;
}

// ---- Converting, showing, and reading the pages back ----

struct Shown {
  vxtest::RunResult converted;
  vxtest::RunResult run;
  std::vector<CellRow> rows;  // the pages' rows, one page after the other
  int pages = 0;
};

// vxconv turns `art` of `folder` into ART.VXC, and veltrax shows it with a
// key for every page; the page dumps are read back.
Shown ConvertAndShow(const std::string& folder, const std::string& art, std::vector<std::string> options = {}) {
  Shown shown;
  options.push_back(art);
  options.push_back("ART.VXC");
  shown.converted = vxtest::ScriptRun().Program("vxconv").In(folder).Arguments(options).Run();
  if (shown.converted.exit_code != 0) return shown;
  shown.run = vxtest::ScriptRun()
                  .In(folder)
                  .Arguments({"ART", "7", "X"})
                  .Keys(std::string(200, 'x'))
                  .Setting("VELTRAX_PAGES=" + folder + "/pages")
                  .Timeout(120)
                  .Run();
  std::string index = vxtest::ReadFile(folder + "/pages/index");
  int waits = 0;
  for (char byte : index) waits += byte == '\n';
  shown.pages = waits - 1;  // the last is the screen at the end
  for (const vxtest::Screen& screen : vxtest::PageDumps(folder + "/pages", shown.pages)) {
    for (int row = 1; row <= 25; ++row) shown.rows.push_back(CellsOf(screen, row));
  }
  return shown;
}

struct ReferenceCase {
  const char* name;
  std::string file;                       // its name, as vxconv is told it
  std::string bytes;                      // drawn here; empty: copied from ansilove's examples
  std::vector<std::string> ansilove;      // ansilove's options besides -q and -o
  vxtest::BlinkBit blink = vxtest::BlinkBit::kBlinks;  // as ansilove draws it
  int pages = 1;
  std::vector<std::string> vxconv = {};   // vxconv's options
  int cell_width = 9;
  int least_parts = 1;                    // scripts of 32,670 bytes it takes at least
};

class Art : public ::testing::Test {};

TEST_F(Art, EveryCellAsAnsiloveDrawsIt) {
  using enum vxtest::BlinkBit;
  // ansilove draws an XBin's blink bit as a bright background whatever its
  // flag says: the cells' attributes are held to it all the same.
  std::vector<ReferenceCase> cases = {
      {"every sequence editors write, on two pages", "SEQUENCE.ANS", EverySequence(), {"-b", "9"}, kBlinks, 2},
      {"iCE colours by SAUCE's flag", "ICE.ANS", IceColours(), {"-b", "9", "-i"}, kBright, 1},
      {"every code of a .BIN, three pages, a page in more than one part", "CODES.BIN", EveryCodeBin(60),
       {"-b", "9", "-c", "80"}, kBrightOnBlack, 3, {}, 9, 3},
      {"every code of a .BIN in iCE colours", "CODESICE.BIN",
       EveryCodeBin(25) + "\x1a" + Sauce({.date = kDate, .data_type = 5, .file_type = 40, .width = 0, .flags = 0x01}),
       {"-b", "9", "-c", "80", "-i"}, kBright, 1},
      {"an XBin, every run kind", "RUNS.XB", XBin(80, 40, true, 0), {}, kBright, 2, {}, 8},
      {"an XBin of plain cells in iCE colours", "PLAIN.XB", XBin(80, 25, false, 0x08), {}, kBright, 1, {}, 8},
      {"an XBin of 100 columns: its first 80", "WIDE.XB", XBin(100, 30, true, 0), {}, kBright, 2, {}, 8},
      {"ansilove's example bs-alove", "burps/bs-alove.ans", "", {"-b", "9"}, kBlinks, 3},
      {"ansilove's example bs-ansilove, iCE colours", "burps/bs-ansilove.ans", "", {"-b", "9", "-i"}, kBright, 1},
      {"ansilove's example cl!-al02", "cleaner/cl!-al02.ans", "", {"-b", "9"}, kBlinks, 2},
      {"ansilove's example cl!-al05", "cleaner/cl!-al05.ans", "", {"-b", "9"}, kBlinks, 1},
      {"ansilove's example n-silove", "nail/n-silove.ans", "", {"-b", "9"}, kBlinks, 2},
  };
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string folder = vxtest::MakeTemporaryDirectory();
    std::string name = c.file;
    if (c.bytes.empty()) {
      std::string example = std::string(kExamples) + "/" + c.file;
      std::string bytes = vxtest::ReadFile(example);
      ASSERT_FALSE(bytes.empty()) << example << " is missing: scripts/setup-debian installs ansilove";
      name = "EXAMPLE.ANS";
      vxtest::WriteFile(folder + "/" + name, bytes);
    } else {
      vxtest::WriteFile(folder + "/" + name, c.bytes);
    }
    Shown shown = ConvertAndShow(folder, name, c.vxconv);
    ASSERT_EQ(shown.converted.exit_code, 0) << shown.converted.standard_error << shown.converted.screen.Text();
    ASSERT_EQ(shown.run.exit_code, 0) << shown.run.screen.Text();
    EXPECT_EQ(shown.pages, c.pages);
    std::string error;
    vxtest::Picture theirs = vxtest::Ansilove(folder, name, c.ansilove, &error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(vxtest::CellDifferences(theirs, shown.rows, c.cell_width, c.blink), "");
    int parts = 0;
    std::vector<std::string> scripts;
    for (int part = 1; part <= 150; ++part) {
      std::string script = part == 1 ? "ART.VXC" : "ART-" + std::to_string(part) + ".VXC";
      if (!shown.converted.HasFile(script)) break;
      EXPECT_LE(shown.converted.File(script).size(), 32670u) << script;
      scripts.push_back(script);
      ++parts;
    }
    EXPECT_GE(parts, c.least_parts);
    // vxcheck finds nothing to say of the scripts, nor of the extensions they use.
    vxtest::RunResult checked = vxtest::ScriptRun().Program("vxcheck").In(folder).Arguments(scripts).Run();
    EXPECT_EQ(checked.exit_code, 0) << checked.standard_output << checked.standard_error;
  }
}

// ---- Art in a show of one's own, and art that is not what it says ----

// A title screen converted with --no-wait draws itself and ends: under ~CALL
// no closing screen follows it, and the caller's menu is drawn over it.
TEST_F(Art, ATitleScreenUnderTheCallersOwnMenu) {
  std::string folder = vxtest::MakeTemporaryDirectory();
  std::string title = Csi("0m") + Csi("2;30H") + Csi("1;33;44m") + "  THE SHOW  " + Csi("0m") + Csi("25;80H") +
                      Csi("5;47m") + "#\x1a" + Sauce({.title = "The show", .date = kDate, .height = 25, .flags = 0x01});
  vxtest::WriteFile(folder + "/TITLE.ANS", title);
  vxtest::RunResult converted =
      vxtest::ScriptRun().Program("vxconv").In(folder).Arguments({"--no-wait", "TITLE.ANS", "TITLE.VXC"}).Run();
  ASSERT_EQ(converted.exit_code, 0) << converted.screen.Text();
  vxtest::WriteFile(folder + "/MENU.VXC", "~CALL TITLE~~+BLINK~~XY30,10~#1 Start#~XY30,11~#2 End#~XY1,24~");
  vxtest::RunResult run = vxtest::ScriptRun().In(folder).Arguments({"MENU", "7", "X"}).Run();
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.screen.Row(2), At(30, "  THE SHOW"));
  EXPECT_EQ(run.screen.Row(10), At(30, "1 Start"));
  EXPECT_EQ(run.screen.Row(25), At(80, "#"));
  EXPECT_EQ(run.screen.Attribute(31, 2), 0x1E);
  EXPECT_EQ(run.screen.Attribute(80, 25), 0xF7);
  EXPECT_FALSE(run.screen.bright_backgrounds);  // the menu said ~+BLINK~
  // Run on its own it draws itself, and nothing waits.
  vxtest::RunResult alone = vxtest::ScriptRun().In(folder).Arguments({"TITLE"}).Run();
  EXPECT_EQ(alone.exit_code, 0);
  EXPECT_EQ(alone.screen.Row(2), At(30, "  THE SHOW"));
  EXPECT_TRUE(alone.screen.bright_backgrounds);

  // A page of colours too dense for one script: its parts end as the last does.
  std::string dense = EveryCodeBin(25);
  vxtest::WriteFile(folder + "/DENSE.BIN", dense);
  converted = vxtest::ScriptRun().Program("vxconv").In(folder).Arguments({"--no-wait", "DENSE.BIN", "DENSE.VXC"}).Run();
  ASSERT_EQ(converted.exit_code, 0);
  ASSERT_TRUE(converted.HasFile("DENSE-2.VXC"));
  run = vxtest::ScriptRun().In(folder).File("SHOW.VXC", "~CALL DENSE~").Arguments({"SHOW", "7", "X"}).Run();
  ASSERT_EQ(run.exit_code, 0);
  int differing = 0;
  for (int row = 1; row <= 25; ++row) {
    CellRow cells = CellsOf(run.screen, row);
    for (int column = 1; column <= 80; ++column) {
      size_t at = static_cast<size_t>(((row - 1) * 80 + column - 1) * 2);
      uint8_t character = static_cast<uint8_t>(dense[at]);
      screen::Cell cell = cells[static_cast<size_t>(column - 1)];
      bool same_glyph = cell.character == character || (character == 0 && cell.character == ' ');
      differing += !same_glyph || cell.attribute != static_cast<uint8_t>(dense[at + 1]);
    }
  }
  EXPECT_EQ(differing, 0);
}

// What a drawn screen says inside it is shown, never run.
TEST_F(Art, NothingInTheArtRuns) {
  std::string folder = vxtest::MakeTemporaryDirectory();
  std::string recorder = vxtest::ProgramPath("record_args");
  ASSERT_EQ(symlink(recorder.c_str(), (folder + "/REC").c_str()), 0);
  std::string text = "#~RUN REC :x~# ^~DOS~^ ~CALL OTHER~ @ ~+END~ \x1a";
  std::string bin;
  for (char byte : std::string("~RUN REC :bin~#^")) bin += std::string(1, byte) + "\x07";
  vxtest::WriteFile(folder + "/SAYS.ANS", text);
  vxtest::WriteFile(folder + "/SAYS.BIN", bin);
  vxtest::WriteFile(folder + "/OTHER.VXC", "~RUN REC :other~");
  Shown ansi = ConvertAndShow(folder, "SAYS.ANS");
  ASSERT_EQ(ansi.converted.exit_code, 0);
  EXPECT_EQ(ansi.pages, 1);
  std::remove((folder + "/ART.VXC").c_str());  // or vxconv would ask before writing over it
  Shown bin_shown = ConvertAndShow(folder, "SAYS.BIN");
  ASSERT_EQ(bin_shown.converted.exit_code, 0);
  EXPECT_NE(access((folder + "/record.log").c_str(), F_OK), 0) << vxtest::ReadFile(folder + "/record.log");
  std::string row;
  for (screen::Cell cell : ansi.rows[0]) row += static_cast<char>(cell.character);
  EXPECT_EQ(row.substr(0, 39), "#~RUN REC :x~# ^~DOS~^ ~CALL OTHER~ @ ~");
}

TEST_F(Art, BadArtGivesALineAndAPageOfWhatCouldBeRead) {
  struct Case {
    const char* name;
    std::string file;
    std::string bytes;
    int exit_code;
    std::string notice;        // on standard error after "vxconv: FILE: "; "" for none
    std::string first_row;     // of the first page; "-" when no script is made
  };
  std::string digits(100, '9');
  std::string random;
  uint32_t seed = 12345;
  for (int i = 0; i < 10 * 1024 * 1024; ++i) {
    seed = seed * 1103515245u + 12345u;
    uint8_t byte = static_cast<uint8_t>(seed >> 16);
    random += static_cast<char>(byte == 26 ? 'z' : byte);
  }
  std::string endless = Csi(std::string(1 << 20, '7'));
  const Case kCases[] = {
      {"a sequence cut short at the end", "CUT.ANS", "shown" + Csi("1;3"), 0,
       "it ends inside an escape sequence, which is not shown", "shown"},
      {"an endless sequence", "ENDLESS.ANS", "before" + endless, 0,
       "it ends inside an escape sequence, which is not shown", "before"},
      {"parameters of a hundred digits", "DIGITS.ANS", "a" + Csi(digits + "C") + "b" + Csi(digits + ";" + digits + "m") + "c",
       0, "", "a" + std::string(78, ' ') + "b"},
      {"a SAUCE that says 65,535 columns", "WIDE.ANS",
       std::string(100, 'w') + "\x1a" + Sauce({.date = kDate, .width = 65535, .height = 1}), 0,
       "65,535 columns wide: the first 80 are shown", std::string(80, 'w')},
      {"a SAUCE in the middle is the art's own text", "MIDDLE.ANS", "ab" + Sauce({.date = kDate, .height = 1}) + "cd",
       0, "", "abSAUCE00"},
      {"an XBin whose header promises more than the file holds", "SHORT.XB",
       XBinHeader(2, 9, 16, 0) + "a\x07" "b\x07" "c\x07", 0,
       "its header promises 9 rows of 2 columns, the file holds 1 of them whole: the rest is blank", "ab"},
      {"a file named .XB that is no XBin", "NOT.XB", "hello, no XBin at all", 1,
       "not an XBin: it does not begin with XBIN and Ctrl-Z", "-"},
      {"10 MB of random bytes", "RANDOM.ANS", random, 0, "it runs past 10,000 rows: the rows after them are not shown",
       ""},
      {"too short for an XBin's header", "TINY.XB", "XBIN", 1, "not an XBin: the file ends before its header's 11 bytes",
       "-"},
      {"10 MB of random bytes as .BIN", "RANDOM.BIN", random, 1,
       "more than 150 scripts of 32670 bytes: the rows after them are not converted", ""},
      {"10 MB of random bytes as XBin", "RANDOM.XB", random, 1, "not an XBin: it does not begin with XBIN and Ctrl-Z",
       "-"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string folder = vxtest::MakeTemporaryDirectory();
    vxtest::WriteFile(folder + "/" + c.file, c.bytes);
    Shown shown = ConvertAndShow(folder, c.file);
    const vxtest::RunResult& converted = shown.converted;
    EXPECT_EQ(converted.exit_code, c.exit_code) << converted.standard_error;
    if (c.notice.empty()) {
      EXPECT_EQ(converted.standard_error.find("vxconv: " + c.file + ": "), std::string::npos) << converted.standard_error;
    } else {
      EXPECT_NE(converted.standard_error.find("vxconv: " + c.file + ": " + c.notice + "\n"), std::string::npos)
          << converted.standard_error;
    }
    if (c.first_row == "-") {
      EXPECT_FALSE(converted.HasFile("ART.VXC"));
      continue;
    }
    if (c.first_row.empty()) continue;
    ASSERT_FALSE(shown.rows.empty());
    std::string row;
    for (screen::Cell cell : shown.rows[0]) row += static_cast<char>(cell.character);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    EXPECT_EQ(row, c.first_row);
  }
}

// ---- Art out: vxpic writes a dump as art ----

// A screen with blank rows and runs of blanks, its last cell written.
std::vector<CellRow> SparseScreen() {
  std::vector<CellRow> rows(25, CellRow(80, screen::Cell{' ', 7}));
  for (int column = 0; column < 80; column += 7) rows[2][static_cast<size_t>(column)] = screen::Cell{'*', 0x1E};
  for (int column = 0; column < 80; ++column) rows[10][static_cast<size_t>(column)] = screen::Cell{0xDB, 0x04};
  rows[11][79] = screen::Cell{'z', 0x8F};
  rows[24][79] = screen::Cell{'#', 0xC2};
  rows[20][0] = screen::Cell{' ', 0x70};
  return rows;
}

TEST_F(Art, WrittenByVxpicDrawnByAnsiloveReadBackByVxconv) {
  using enum vxtest::BlinkBit;
  struct OutCase {
    const char* name;
    std::vector<CellRow> rows;
    bool bright;
    std::vector<std::string> vxpic;     // the art chosen by option or by the ending of -o
    std::string written;
    std::vector<std::string> ansilove;
    vxtest::BlinkBit blink;
  };
  const OutCase kCases[] = {
      {"every code as ANSI art", EveryCodeScreen(), false, {"--ans", "-o", "OUT.ANS"}, "OUT.ANS", {"-b", "9"}, kBlinks},
      {"every code as ANSI art in iCE colours", EveryCodeScreen(), true, {"-o", "out.ans"}, "out.ans",
       {"-b", "9", "-i"}, kBright},
      {"every code as .BIN", EveryCodeScreen(), false, {"-o", "OUT.BIN"}, "OUT.BIN", {"-b", "9", "-c", "80"},
       kBrightOnBlack},
      {"every code as .BIN in iCE colours", EveryCodeScreen(), true, {"--bin", "-o", "ice.bin"}, "ice.bin",
       {"-b", "9", "-c", "80", "-i"}, kBright},
      {"blank rows, runs of blanks and the last cell as ANSI art", SparseScreen(), false, {"--ans"}, "screen.ans",
       {"-b", "9"}, kBlinks},
  };
  for (const OutCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string folder = vxtest::MakeTemporaryDirectory();
    vxtest::WriteFile(folder + "/screen.dump", DumpOf(c.rows, c.bright));
    vxtest::ProgramRun vxpic;
    vxpic.program = "vxpic";
    vxpic.arguments = c.vxpic;
    vxpic.arguments.push_back("screen.dump");
    vxpic.directory = folder;
    vxtest::RunResult written = vxtest::Run(vxpic);
    ASSERT_EQ(written.exit_code, 0) << written.standard_error;
    std::string art = vxtest::ReadFile(folder + "/" + c.written);
    ASSERT_GT(art.size(), 128u);
    std::string sauce = art.substr(art.size() - 128);
    EXPECT_EQ(sauce.substr(0, 7), "SAUCE00");
    EXPECT_EQ(sauce.substr(7, 6), "screen");                       // the dump's name, as no title was given
    EXPECT_EQ(static_cast<uint8_t>(sauce[105]) & 1, c.bright ? 1 : 0);  // the iCE flag
    EXPECT_EQ(sauce.substr(106, 7), "IBM VGA");
    EXPECT_EQ(art[art.size() - 129], '\x1a');

    // What ANSI art cannot hold is written as blanks, and said.
    bool ansi = c.written.find(".bin") == std::string::npos && c.written.find(".BIN") == std::string::npos;
    std::vector<CellRow> expected = c.rows;
    int blanked = 0;
    for (CellRow& row : expected) {
      for (screen::Cell& cell : row) {
        uint8_t code = cell.character;
        if (ansi && (code == 7 || code == 8 || code == 9 || code == 10 || code == 13 || code == 26 || code == 27)) {
          cell.character = ' ';
          ++blanked;
        }
      }
    }
    if (blanked > 0) {
      EXPECT_NE(written.standard_error.find(std::to_string(blanked) + " cells hold a character ANSI art cannot"),
                std::string::npos)
          << written.standard_error;
    } else {
      EXPECT_EQ(written.standard_error, "");
    }

    // ansilove draws it as the screen was.
    std::string error;
    vxtest::Picture theirs = vxtest::Ansilove(folder, c.written, c.ansilove, &error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(theirs.height, 400);
    EXPECT_EQ(vxtest::CellDifferences(theirs, expected, 9, c.blink), "");

    // vxconv reads it back as the same page, cell for cell, and its colours' mode.
    Shown shown = ConvertAndShow(folder, c.written);
    ASSERT_EQ(shown.converted.exit_code, 0) << shown.converted.screen.Text();
    ASSERT_EQ(shown.pages, 1);
    int differing = 0;
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        screen::Cell want = expected[static_cast<size_t>(row)][static_cast<size_t>(column)];
        screen::Cell got = shown.rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
        bool blank_alike = (want.character == 0 || want.character == ' ') && (got.character == 0 || got.character == ' ');
        if ((want.character != got.character && !blank_alike) || want.attribute != got.attribute) {
          if (++differing <= 5) ADD_FAILURE() << "row " << row + 1 << ", column " << column + 1;
        }
      }
    }
    EXPECT_EQ(differing, 0);
    vxtest::Screen page;
    ASSERT_TRUE(page.Parse(vxtest::ReadFile(folder + "/pages/page-001.dump")));
    EXPECT_EQ(page.bright_backgrounds, c.bright);
  }
}

}  // namespace
