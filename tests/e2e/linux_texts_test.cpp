// Scripts and texts as Linux editors save them: line feeds alone, UTF-8, and
// file names in UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/files.h"
#include "tests/support/screen_check.h"
#include "tests/support/script_run.h"
#include "text/utf8.h"

namespace {

std::string InUtf8(const std::string& cp437) {
  std::string bytes(cp437.size() * 3, '\0');
  bytes.resize(utf8::FromCodePage437(cp437, bytes.data(), bytes.size()));
  return bytes;
}

// A box, accents and a centred word, in code page 437 with CR LF line ends.
const std::string kClassic =
    "~CLEAR~#\xc9\xcd\xcd\xbb caf\x82\r\n\xc8\xcd\xcd\xbc na\x8bve#~CENTER05 <\x9c 5>~~XY3,7~#\xb0\xb1\xb2\xdb#";

TEST(LinuxTexts, AUtf8ScriptShowsWhatItsCodePage437TwinShows) {
  vxtest::RunResult classic = vxtest::ScriptRun(kClassic).Run();
  ASSERT_EQ(classic.exit_code, 0);
  EXPECT_EQ(classic.screen.Row(1), "╔══╗ café");
  struct Case {
    const char* name;
    std::string script;
    std::string setting = "VELTRAX_SCRIPT_CHARSET=auto";
  };
  std::string linux_lines = InUtf8(kClassic);
  linux_lines.erase(linux_lines.find('\r'), 1);  // its only carriage return
  const Case kCases[] = {
      {"saved as UTF-8", InUtf8(kClassic)},
      {"saved as UTF-8 with a byte order mark", "\xef\xbb\xbf" + InUtf8(kClassic)},
      {"saved as UTF-8 with line feeds alone", linux_lines},
      {"read as UTF-8 when the setting says so", InUtf8(kClassic), "VELTRAX_SCRIPT_CHARSET=utf-8"},
  };
  for (const Case& c : kCases) {
    vxtest::RunResult result = vxtest::ScriptRun(c.script).Setting(c.setting).Run();
    EXPECT_EQ(result.exit_code, 0) << c.name;
    EXPECT_EQ(vxtest::CompareScreens(result.screen, classic.screen), "") << c.name;
  }
  // Told to read code page 437, the UTF-8 bytes show as what they are there.
  vxtest::RunResult forced = vxtest::ScriptRun(InUtf8(kClassic)).Setting("VELTRAX_SCRIPT_CHARSET=cp437").Run();
  EXPECT_EQ(forced.screen.Row(1).find("ΓòöΓòÉΓòÉΓòù"), 0u) << forced.screen.Row(1);
}

TEST(LinuxTexts, ACharacterWithoutAGlyphShowsAsAQuestionMarkAndVxcheckSaysSo) {
  std::string script = "~CLEAR~#price: 5 \xe2\x82\xac, caf\xc3\xa9#";
  vxtest::RunResult shown = vxtest::ScriptRun(script).Run();
  EXPECT_EQ(shown.screen.Row(1), "price: 5 ?, café");
  vxtest::RunResult checked = vxtest::ScriptRun().Program("vxcheck").File("DEMO.VXC", script).Arguments({"DEMO"}).Run();
  EXPECT_EQ(checked.exit_code, 1);
  EXPECT_NE(checked.standard_output.find("DEMO.VXC: note: read as UTF-8"), std::string::npos)
      << checked.standard_output;
  EXPECT_NE(checked.standard_output.find("DEMO.VXC:1:18: warning: character U+20AC has no glyph in code page 437"),
            std::string::npos)
      << checked.standard_output;
}

// Code-page-437 bytes can be valid UTF-8 by chance: block and box bytes
// followed by letters and shades decode to Arabic, Hebrew or Greek-extended
// characters, which have no glyph. Such a script is read as code page 437.
TEST(LinuxTexts, UnicodeIsTakenOnlyWhenItsCharactersMostlyShow) {
  struct Case {
    const char* name;
    std::string script;  // its text, shown from row 1
    std::string shown;
    const char* note;    // vxcheck's note on the reading, or "" for none
  };
  const char* kUtf8 = "note: read as UTF-8";
  const char* kCodePage437 = "note: read as code page 437: its bytes are valid UTF-8";
  const Case kCases[] = {
      {"UTF-8 box drawing", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 \xe2\x94\x82x\xe2\x94\x82", "╔═╗ │x│", kUtf8},
      {"UTF-8 accents", "caf\xc3\xa9 na\xc3\xafve \xc3\x85ngstr\xc3\xb6m", "café naïve Ångström", kUtf8},
      {"UTF-8 with one character without a glyph", "\xe2\x96\x88 caf\xc3\xa9 5 \xe2\x82\xac", "█ café 5 ?", kUtf8},
      {"code page 437 blocks: DB B1 is U+06F1", "Colours \xdb\xb1 \xdb\xb1 done", "Colours █▒ █▒ done", kCodePage437},
      {"code page 437 shades after blocks", "\xdb\xb0\xdb\xb2\xdd\xb3\xde\xba", "█░█▓▌│▐║", kCodePage437},
      {"code page 437 Hebrew-looking pairs", "\xd7\x90\xd7\xa9 = \xd7\x90", "╫É╫⌐ = ╫É", kCodePage437},
      {"code page 437 whose bytes are Greek extended", "\xe1\xbc\x80\xe1\xbd\x90 \xdb\xb1", "ß╝Çß╜É █▒", kCodePage437},
      {"code page 437 not valid UTF-8 at all", "caf\x82 \xc9\xcd\xbb", "café ╔═╗", ""},
  };
  for (const Case& c : kCases) {
    vxtest::RunResult shown = vxtest::ScriptRun("~CLEAR~#" + c.script + "#").Run();
    EXPECT_EQ(shown.screen.Row(1), c.shown) << c.name;
    vxtest::RunResult checked =
        vxtest::ScriptRun().Program("vxcheck").File("DEMO.VXC", "~CLEAR~#" + c.script + "#").Arguments({"DEMO"}).Run();
    if (*c.note == '\0') {
      EXPECT_EQ(checked.standard_output.find("note: read as"), std::string::npos) << c.name;
    } else {
      EXPECT_NE(checked.standard_output.find(std::string("DEMO.VXC: ") + c.note), std::string::npos)
          << c.name << ": " << checked.standard_output;
    }
  }
  // A text converted by vxconv is read the same way.
  vxtest::RunResult converted = vxtest::ScriptRun()
                                    .Program("vxconv")
                                    .File("T.TXT", "Colours \xdb\xb1 \xdb\xb1 done\r\n")
                                    .Arguments({"T.TXT", "T.VXC"})
                                    .Run();
  EXPECT_NE(converted.File("T.VXC").find("Colours \xdb\xb1 \xdb\xb1 done\r\n"), std::string::npos);
}

TEST(LinuxTexts, AScriptWithoutCarriageReturnsBreaksItsLinesAtLineFeeds) {
  vxtest::RunResult linux_text = vxtest::ScriptRun("~CLEAR~#one\ntwo\nthree#@#four#").Run();
  EXPECT_EQ(vxtest::CompareScreens(linux_text.screen, {{{1, "one"}, {2, "two"}, {3, "three"}, {4, "four"}}, {},
                                                       0x07, 1, 24}),
            "");
  // One carriage return anywhere, and the line feeds are as they always were.
  vxtest::RunResult classic = vxtest::ScriptRun("~CLEAR~#one\ntwo#\r\n").Run();
  EXPECT_EQ(classic.screen.Row(2), "   two");
  vxtest::RunResult checked =
      vxtest::ScriptRun().Program("vxcheck").File("DEMO.VXC", "~CLEAR~#one\ntwo#").Arguments({"DEMO"}).Run();
  EXPECT_EQ(checked.exit_code, 0) << checked.standard_output;
}

TEST(LinuxTexts, TheSizeLimitCountsCharactersAsShown) {
  // 20,000 two-byte characters: 40,000 bytes in the file, 20,000 on the screen.
  std::string many;
  for (int i = 0; i < 20000; ++i) many += "\xc3\xa9";
  vxtest::RunResult result = vxtest::ScriptRun("#" + many + "#~CLEAR~#fits#").Run();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.screen.Row(1), "fits");
  std::string too_many;
  for (int i = 0; i < 32671; ++i) too_many += "\xc3\xa9";
  EXPECT_EQ(vxtest::ScriptRun("#" + too_many + "#").Run().exit_code, 1);
}

TEST(LinuxTexts, NamesInUtf8AreFoundAndShownAsTheirGlyphs) {
  // The name on the command line, in UTF-8 as a shell passes it.
  vxtest::RunResult run =
      vxtest::ScriptRun().File("caf\xc3\xa9.VXC", "#found#~OPEN r\x82sum\x82.txt~~APPEND <line>~").Arguments(
          {"caf\xc3\xa9", "7", "X"}).Run();
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.screen.Row(1), "found");
  // A name written in a code-page-437 script reaches, and makes, the file in UTF-8.
  EXPECT_EQ(run.File("r\xc3\xa9sum\xc3\xa9.txt"), "line\r\n");
  vxtest::RunResult missing = vxtest::ScriptRun().Arguments({"na\xc3\xafve", "7", "X"}).Run();
  EXPECT_EQ(missing.screen.Row(1), "Script naïve.VXC Missing");
}

// The parts a text was converted into, joined where one starts the next.
std::string Joined(const vxtest::RunResult& result, const std::string& base) {
  std::string joined = result.File(base + ".VXC");
  for (int number = 2; result.HasFile(base + "-" + std::to_string(number) + ".VXC"); ++number) {
    std::string seam = "~+KEEP~~DO " + base + "-" + std::to_string(number) + ".VXC 1~\r\n";
    size_t at = joined.rfind(seam);
    if (at == std::string::npos) return "no seam before part " + std::to_string(number);
    joined.replace(at, seam.size(), "#\r\n");
    std::string part = result.File(base + "-" + std::to_string(number) + ".VXC");
    if (part.rfind("~CLEAR~ #\r\n", 0) != 0) return "part " + std::to_string(number) + " does not open a page";
    joined += part.substr(11);
  }
  return joined;
}

// GPL-3 is 674 lines, saved on Linux: every line reaches the scripts, 22 to a
// page; 35 KB of it go on in a second script.
TEST(LinuxTexts, VxconvGivesEveryLineOfALinuxText) {
  std::string text;
  std::string expected = "~CLEAR~ #\r\n";
  for (int line = 1; line <= 674; ++line) {
    std::string words = "line " + std::to_string(line) + " of a text saved with line feeds alone";
    text += words + "\n";
    expected += words + "\r\n";
    if (line % 22 == 0) expected += "# ~XY29,24~ ~MORE~ ~CLEAR~ #\r\n";
  }
  expected += "# ~XY29,24~ ~MORE~ ~CLEAR~ Program Converted from Text to Veltrax Command Script\r\n";
  vxtest::RunResult result =
      vxtest::ScriptRun().Program("vxconv").File("GPL.TXT", text).Arguments({"GPL.TXT", "GPL.VXC"}).Run();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(Joined(result, "GPL"), expected);
  EXPECT_EQ(result.screen.Row(12), "Converting Line 675");
  EXPECT_EQ(result.screen.Row(13), "Continued in GPL-2.VXC");
}

// A text of a megabyte is viewable to its last page: the scripts it becomes
// go on from one to the next, and a key a page shows them all.
TEST(LinuxTexts, AMegabyteTextIsViewableToItsLastPage) {
  std::string text;
  int lines = 0;
  while (text.size() < 1000000) {
    ++lines;
    text += "line " + std::to_string(lines) + " of a long text, in UTF-8: caf\xc3\xa9\n";
  }
  vxtest::ScriptRun convert = vxtest::ScriptRun().Program("vxconv").File("BOOK.TXT", text).Arguments(
      {"BOOK.TXT", "BOOK.VXC"});
  std::string directory = convert.Prepare();
  vxtest::RunResult converted = convert.Run();
  ASSERT_EQ(converted.exit_code, 0) << converted.screen.Text();
  int parts = 1;
  while (converted.HasFile("BOOK-" + std::to_string(parts + 1) + ".VXC")) ++parts;
  EXPECT_GT(parts, 25);
  for (int part = 1; part <= parts; ++part) {
    std::string name = part == 1 ? "BOOK.VXC" : "BOOK-" + std::to_string(part) + ".VXC";
    EXPECT_LE(converted.File(name).size(), 32670u) << name;
  }
  EXPECT_NE(converted.screen.Text().find("Continued in BOOK-2.VXC to BOOK-" + std::to_string(parts) + ".VXC"),
            std::string::npos);
  EXPECT_EQ(Joined(converted, "BOOK").find("no seam"), std::string::npos);
  // A key for every prompt: after each 22nd line, and at the end.
  int prompts = lines / 22 + 1;
  vxtest::RunResult shown = vxtest::ScriptRun()
                                .In(directory)
                                .Arguments({"BOOK", "7", "X"})
                                .Keys(std::string(static_cast<size_t>(prompts), 'x'))
                                .Timeout(120)
                                .Run();
  EXPECT_EQ(shown.exit_code, 0) << shown.screen.Text();
  // Keys up to the page of the last line: it is on the screen.
  std::string last = "line " + std::to_string(lines) + " of a long text";
  vxtest::RunResult at_last = vxtest::ScriptRun()
                                  .In(directory)
                                  .Arguments({"BOOK", "7", "X"})
                                  .Keys(std::string(static_cast<size_t>((lines - 1) / 22), 'x'))
                                  .Timeout(120)
                                  .Run();
  EXPECT_NE(at_last.screen.Text().find(last + ", in UTF-8: café"), std::string::npos) << at_last.screen.Text();
}

}  // namespace
