// The example presentation of examples/, run headless with keys: every way
// through the menu ends on the closing page, each plays the tones of the
// scripts it ran, and the colour chart is as drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/golden.h"
#include "tests/support/screen_check.h"
#include "tests/support/script_run.h"

namespace {

std::string Examples() { return std::string(VELTRAX_SOURCE_DIR) + "/examples"; }

void ExpectGolden(const vxtest::RunResult& result, const std::string& golden_name, const std::string& label) {
  ASSERT_TRUE(result.has_screen) << label;
  vxtest::Screen golden;
  ASSERT_TRUE(vxtest::ReadDump(vxtest::GoldenPath("example/" + golden_name), &golden)) << golden_name;
  EXPECT_EQ(vxtest::CompareScreens(result.screen, golden), "") << label;
}

// Milliseconds of tone and silence in a 22050 Hz, 16-bit mono capture.
long CapturedMs(const std::string& wav) {
  if (wav.size() < 44) return -1;
  return static_cast<long>((wav.size() - 44) / 2 * 1000 / 22050);
}

vxtest::RunResult RunExample(const std::string& script, const std::string& keys, const std::string& capture) {
  return vxtest::ScriptRun()
      .In(Examples())
      .Arguments({script, "7", "X"})
      .Keys(keys)
      .Setting("VELTRAX_SOUND_FILE=" + capture)
      .Run();
}

constexpr long kTitleAndClosingMs = 600 + 600;  // the two jingles
constexpr long kTourMs = 7 * 150 + 300;         // the scale

TEST(Example, EveryWayThroughTheMenuEndsOnTheClosingPage) {
  struct Path {
    const char* label;
    std::string keys;
    long sound_ms;
  };
  const Path kPaths[] = {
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
  for (const Path& path : kPaths) {
    std::string capture = vxtest::MakeTemporaryDirectory() + "/sound.wav";
    vxtest::RunResult result = RunExample("WELCOME", path.keys, capture);
    EXPECT_EQ(result.exit_code, 0) << path.label << ": " << result.screen.Text();
    ExpectGolden(result, "closing.dump", path.label);
    long ms = CapturedMs(vxtest::ReadFile(capture));
    EXPECT_NEAR(ms, path.sound_ms, 5) << path.label;
  }
}

TEST(Example, ColourChart) {
  std::string capture = vxtest::MakeTemporaryDirectory() + "/sound.wav";
  vxtest::RunResult result = RunExample("COLOURS", " ", capture);
  EXPECT_EQ(result.exit_code, 0);
  ExpectGolden(result, "colours.dump", "COLOURS");
  // Colour 14 on background 1: yellow on blue.
  EXPECT_EQ(result.screen.Attribute(20 + 7, 4 + 14), 0x1E);
  EXPECT_EQ(result.screen.Attribute(28, 21), 0x8E) << "blinking yellow";
}

}  // namespace
