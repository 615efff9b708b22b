// A run recorded as asciicast version 2, the whole chain into one file, and
// replayed on a terminal emulator (@xterm/headless): at every marker it shows
// what the program's own screen dump shows at that wait.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/art_bytes.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_check.h"
#include "tests/support/script_run.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What a viewer sees of the difference: a blank shows only its background,
// which holds bit 7 where that is a bright background.
std::string VisibleDifferences(const vxtest::Screen& expected, const vxtest::Screen& shown) {
  std::string differences;
  for (int row = 1; row <= 25; ++row) {
    if (expected.Row(row) != shown.Row(row)) {
      differences += "row " + std::to_string(row) + ": \"" + shown.Row(row) + "\" not \"" + expected.Row(row) + "\"\n";
      continue;
    }
    const std::string& glyphs = expected.rows[static_cast<size_t>(row - 1)];
    size_t at = 0;
    for (int column = 1; column <= 80 && at < glyphs.size(); ++column) {
      unsigned char lead = static_cast<unsigned char>(glyphs[at]);
      size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      bool blank = glyphs.compare(at, length, " ") == 0;
      at += length;
      uint8_t mask = !blank ? 0xFF : expected.bright_backgrounds ? 0xF0 : 0x70;
      if ((expected.Attribute(column, row) & mask) != (shown.Attribute(column, row) & mask)) {
        differences += "cell " + std::to_string(column) + "," + std::to_string(row) + "\n";
        break;
      }
    }
  }
  if (expected.cursor_column != shown.cursor_column || expected.cursor_row != shown.cursor_row) {
    differences += "the cursor\n";
  }
  return differences;
}

std::string NodeModules() { return vxtest::BinDirectory() + "/../web/node_modules"; }

// The recording run.cast of `directory` replayed on a headless terminal: a
// dump at every marker, listed as "DUMP<tab>LABEL" lines.
bool Replay(const std::string& directory, std::vector<std::string>* markers) {
  std::string replay = "cd " + vxtest::ShellQuote(directory) + " && VELTRAX_NODE_MODULES=" +
                       vxtest::ShellQuote(NodeModules()) + " node " +
                       vxtest::ShellQuote(std::string(VELTRAX_SOURCE_DIR) + "/web/test/replay.mjs") +
                       " run.cast replayed > replayed.list";
  if (system(replay.c_str()) != 0) return false;
  *markers = Lines(vxtest::ReadFile(directory + "/replayed.list"));
  return true;
}

// A run of `directory` recorded to run.cast with its pages in pages/, then
// replayed; an unsuccessful run fails the test with its screen. `end` gets
// the screen the run ended on.
testing::AssertionResult RecordAndReplay(const std::string& directory, const std::vector<std::string>& arguments,
                                         const std::string& keys, std::vector<std::string>* markers,
                                         vxtest::Screen* end = nullptr) {
  vxtest::RunResult run = vxtest::ScriptRun()
                              .In(directory)
                              .Arguments(arguments)
                              .Keys(keys)
                              .Setting("VELTRAX_RECORD=" + directory + "/run.cast")
                              .Setting("VELTRAX_PAGES=" + directory + "/pages")
                              .Run();
  if (run.exit_code != 0) return testing::AssertionFailure() << "exit " << run.exit_code << "\n" << run.screen.Text();
  if (!Replay(directory, markers)) return testing::AssertionFailure() << "the replay failed";
  if (end != nullptr) *end = run.screen;
  return testing::AssertionSuccess();
}

TEST(Recording, ReplayedItShowsAtEveryMarkerWhatTheScreenShowedAtThatWait) {
  if (system("command -v node >/dev/null") != 0) GTEST_SKIP() << "node is not installed";
  std::string directory = vxtest::MakeTemporaryDirectory();
  vxtest::CopyFiles(std::string(VELTRAX_SOURCE_DIR) + "/examples", directory);
  std::vector<std::string> markers;
  vxtest::Screen end;
  ASSERT_TRUE(RecordAndReplay(directory, {"WELCOME"}, " 1\rAda\r  m\r2\r \r ", &markers, &end));
  std::vector<std::string> pages = Lines(vxtest::ReadFile(directory + "/pages/index"));
  // Every wait for the reader is a marker and a page; the last page is the end.
  ASSERT_EQ(markers.size(), 10u);
  ASSERT_EQ(pages.size(), markers.size() + 1);
  for (size_t i = 0; i < markers.size(); ++i) {
    std::string dump_name = markers[i].substr(0, markers[i].find('\t'));
    std::string label = markers[i].substr(markers[i].find('\t') + 1);
    std::string page_name = pages[i].substr(0, pages[i].find(' '));
    std::string script = pages[i].substr(pages[i].find(' ') + 1);
    EXPECT_EQ(label, "Page " + std::to_string(i + 1) + " - " + script);
    vxtest::Screen replayed;
    vxtest::Screen page;
    ASSERT_TRUE(replayed.Parse(vxtest::ReadFile(directory + "/replayed/" + dump_name))) << label;
    ASSERT_TRUE(page.Parse(vxtest::ReadFile(directory + "/pages/" + page_name))) << label;
    EXPECT_EQ(VisibleDifferences(page, replayed), "") << label;
  }
  EXPECT_EQ(pages[0], "page-001.dump WELCOME.VXC");
  EXPECT_EQ(pages[2], "page-003.dump TOUR.VXC");
  vxtest::Screen last;
  ASSERT_TRUE(last.Parse(vxtest::ReadFile(directory + "/pages/page-011.dump")));
  EXPECT_EQ(vxtest::CompareScreens(last, end), "") << "the last page is the screen at the end";
}

// A drawn screen in iCE colours, converted and played: the recording shows
// its bright backgrounds at each of its pages, blinking nowhere.
TEST(Recording, BrightBackgroundsOfADrawnScreenReplayed) {
  if (system("command -v node >/dev/null") != 0) GTEST_SKIP() << "node is not installed";
  std::string directory = vxtest::MakeTemporaryDirectory();
  std::string art = "\x1b[0m";
  for (int row = 0; row < 30; ++row) {
    for (int colour = 0; colour < 8; ++colour) {
      art += "\x1b[0;5;3" + std::to_string(7 - colour) + ";4" + std::to_string(colour) + "m" + "\xdb\xb1 ";
      art += "\x1b[0;3" + std::to_string(colour) + "m" + std::to_string(row % 10) + "     ";
    }
    art += "\r\n";
  }
  art += "\x1a" + vxtest::Sauce({.flags = 0x01});  // iCE colours
  ASSERT_EQ(art.size() - art.rfind("SAUCE00"), 128u);
  vxtest::WriteFile(directory + "/ICE.ANS", art);
  vxtest::RunResult converted = vxtest::ScriptRun().Program("vxconv").In(directory).Arguments({"ICE.ANS", "ICE.VXC"}).Run();
  ASSERT_EQ(converted.exit_code, 0) << converted.screen.Text();
  std::vector<std::string> markers;
  ASSERT_TRUE(RecordAndReplay(directory, {"ICE", "7", "X"}, "xx", &markers));
  ASSERT_EQ(markers.size(), 2u);
  std::vector<vxtest::Screen> pages = vxtest::PageDumps(directory + "/pages", static_cast<int>(markers.size()));
  ASSERT_EQ(pages.size(), markers.size());
  for (size_t i = 0; i < markers.size(); ++i) {
    vxtest::Screen replayed;
    const vxtest::Screen& page = pages[i];
    ASSERT_TRUE(replayed.Parse(vxtest::ReadFile(directory + "/replayed/" + markers[i].substr(0, markers[i].find('\t')))));
    EXPECT_TRUE(page.bright_backgrounds);
    EXPECT_TRUE(replayed.bright_backgrounds);
    EXPECT_EQ(VisibleDifferences(page, replayed), "") << markers[i];
  }
  // Bright, not blinking: SGR 100-107 after the dark background, no SGR 5.
  std::string cast = vxtest::ReadFile(directory + "/run.cast");
  EXPECT_NE(cast.find(";40;100m"), std::string::npos);
  EXPECT_EQ(cast.find("[0;5;"), std::string::npos);
}

TEST(Recording, TheHeaderTheEventsAndTheMarkers) {
  std::string directory = vxtest::MakeTemporaryDirectory();
  ASSERT_EQ(symlink((vxtest::BinDirectory() + "/vxconv").c_str(), (directory + "/CONV").c_str()), 0);
  // ~PROGRAM lines in a child, then in the first script; vxconv asks its question inside the chain.
  vxtest::RunResult run = vxtest::ScriptRun()
                              .In(directory)
                              .File("SHOW.VXC", "~CLEAR~#one#~MORE~~CALL NEXT 7 X~~PROGRAM The \"Tour\"~~GET A~")
                              .File("NEXT.VXC", "~PROGRAM Second~#two#~ENTER~~PAUSE400~~RUN CONV :T.TXT OUT.VXC~")
                              .File("T.TXT", "text\r\n")
                              .File("OUT.VXC", "old")
                              .Arguments({"SHOW", "7", "X"})
                              .Keys("k\rysecret\r")
                              .Setting("VELTRAX_RECORD=" + directory + "/show.cast")
                              .Run();
  ASSERT_EQ(run.exit_code, 0) << run.screen.Text();
  std::vector<std::string> lines = Lines(vxtest::ReadFile(directory + "/show.cast"));
  ASSERT_GT(lines.size(), 5u);
  const std::string& header = lines[0];
  EXPECT_NE(header.find("{\"version\": 2, \"width\": 80, \"height\": 25, \"timestamp\": "), std::string::npos);
  // The first ~PROGRAM line of the chain names it, though a child's; the first script's does not.
  EXPECT_NE(header.find("\"title\": \"Second\""), std::string::npos) << header;
  EXPECT_NE(header.find("\"palette\": \"#000000:#aa0000:#00aa00:#aa5500:#0000aa:#aa00aa:#00aaaa:#aaaaaa:"
                        "#555555:#ff5555:#55ff55:#ffff55:#5555ff:#ff55ff:#55ffff:#ffffff\""),
            std::string::npos);
  std::vector<std::string> markers;
  double last_time = -1;
  std::string output;  // the data of every output event, one after another
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    ASSERT_EQ(line.front(), '[') << line;
    double time = std::stod(line.substr(1));
    EXPECT_GT(time, last_time) << "times never go back: " << line;
    last_time = time;
    ASSERT_TRUE(line.find(", \"o\", \"") != std::string::npos || line.find(", \"m\", \"") != std::string::npos)
        << "only output and markers, no keys: " << line;
    if (line.find(", \"m\", \"") != std::string::npos) markers.push_back(line.substr(line.find(", \"m\", \"") + 7));
    size_t data = line.find(", \"o\", \"");
    if (data != std::string::npos) output += line.substr(data + 8, line.size() - data - 10);
  }
  EXPECT_EQ(markers, (std::vector<std::string>{"\"Page 1 - SHOW.VXC\"]", "\"Page 2 - NEXT.VXC\"]",
                                               "\"Page 3 - CONV\"]", "\"Page 4 - SHOW.VXC\"]"}));
  EXPECT_NE(output.find("secret"), std::string::npos) << "what a line read echoes is output";
  // The pause plays as long as it lasted; the waits for keys are left out.
  EXPECT_GT(last_time, 0.4);
  EXPECT_LT(last_time, 3.0);
}

TEST(Recording, KeysAreRecordedOnlyWhenASettingAsks) {
  std::string directory = vxtest::MakeTemporaryDirectory();
  vxtest::RunResult run = vxtest::ScriptRun("~MORE~")
                              .In(directory)
                              .Keys("q")
                              .Setting("VELTRAX_RECORD=" + directory + "/keys.cast")
                              .Setting("VELTRAX_RECORD_KEYS=1")
                              .Run();
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_NE(vxtest::ReadFile(directory + "/keys.cast").find(", \"i\", \"q\"]"), std::string::npos);
}

}  // namespace
