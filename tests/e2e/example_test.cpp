// The example presentation of examples/, run headless with keys: every way
// through the menu ends on the closing page, each plays the tones of the
// scripts it ran, and the colour chart is as drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {

std::string Examples() { return std::string(VELTRAX_SOURCE_DIR) + "/examples"; }

void ExpectGolden(const vxtest::RunResult& result, const std::string& golden_name, const std::string& label) {
  ASSERT_TRUE(result.has_screen) << label;
  vxtest::Screen golden;
  ASSERT_TRUE(golden.Parse(vxtest::ReadFile(std::string(VELTRAX_SOURCE_DIR) + "/tests/golden/" + golden_name)))
      << golden_name;
  EXPECT_EQ(result.screen.rows, golden.rows) << label;
  int wrong = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (result.screen.Attribute(column, row) != golden.Attribute(column, row) && ++wrong <= 5) {
        ADD_FAILURE() << label << ": attribute of " << column << "," << row;
      }
    }
  }
  EXPECT_EQ(result.screen.cursor_column, golden.cursor_column) << label;
  EXPECT_EQ(result.screen.cursor_row, golden.cursor_row) << label;
}

// Milliseconds of tone and silence in a 22050 Hz, 16-bit mono capture.
long CapturedMs(const std::string& wav) {
  if (wav.size() < 44) return -1;
  return static_cast<long>((wav.size() - 44) / 2 * 1000 / 22050);
}

vxtest::RunResult RunExample(const std::string& script, const std::string& keys, const std::string& capture) {
  vxtest::ProgramRun run;
  run.directory = Examples();
  run.arguments = {script, "7", "X"};
  run.keys = keys;
  run.environment = {"VELTRAX_SOUND_FILE=" + capture};
  return vxtest::Run(run);
}

constexpr long kTitleAndClosingMs = 600 + 600;  // the two jingles
constexpr long kTourMs = 7 * 150 + 300;         // the scale

TEST(Example, EveryWayThroughTheMenuEndsOnTheClosingPage) {
  struct Path {
    const char* label;
    std::string keys;
    long sound_ms;
  };
  const Path paths[] = {
      {"the tour, the menu again, the colours",
       " "        // title
       "1\r"      // menu: the tour
       "Ada\r"    // the tour asks a name
       "  "       // its two pages
       "m\r"      // once more
       "2\r"      // the colours
       " "        // the chart
       "\r"       // no more: both menus end
       " ",       // closing page
       kTitleAndClosingMs + kTourMs},
      {"both at once", " 3\rBo\r   \r ", kTitleAndClosingMs + kTourMs},
      {"the colours alone", " 2\r \r ", kTitleAndClosingMs},
  };
  for (const Path& path : paths) {
    std::string capture = vxtest::MakeTemporaryDirectory() + "/sound.wav";
    vxtest::RunResult result = RunExample("WELCOME", path.keys, capture);
    EXPECT_EQ(result.exit_code, 0) << path.label << ": " << result.screen.Text();
    ExpectGolden(result, "example_closing.dump", path.label);
    long ms = CapturedMs(vxtest::ReadFile(capture));
    EXPECT_NEAR(ms, path.sound_ms, 5) << path.label;
  }
}

TEST(Example, ColourChart) {
  std::string capture = vxtest::MakeTemporaryDirectory() + "/sound.wav";
  vxtest::RunResult result = RunExample("COLOURS", " ", capture);
  EXPECT_EQ(result.exit_code, 0);
  ExpectGolden(result, "example_colours.dump", "COLOURS");
  // Colour 14 on background 1: yellow on blue.
  EXPECT_EQ(result.screen.Attribute(20 + 7, 4 + 14), 0x1E);
  EXPECT_EQ(result.screen.Attribute(28, 21), 0x8E) << "blinking yellow";
}

}  // namespace
