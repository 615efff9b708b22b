// The extensions of the language, seen in the screen dump: ~+KEY~, ~+ICE~,
// ~+BLINK~, ~+GLYPH, ~+KEEP~ and ~+END~, each beside the near misses of it
// that stay comments. A "*" written after a command shows where it left the cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/screen_check.h"
#include "tests/support/script_run.h"

namespace {

using vxtest::At;

using Case = vxtest::ScreenCase;

constexpr int kRuntimeErrorReadFault = 161;

Case Bright(Case c) {
  c.bright_backgrounds = true;
  return c;
}

const std::vector<Case> kCases = {
    // ~+GLYPH: any code a glyph, and the last cell written without a scroll.
    {"~+GLYPH shows the glyphs of the codes text acts on", "~+GLYPH13~~+GLYPH10~~+Glyph7~~+glyph8~#*#",
     {{1, "\u266a\u25d9\u2022\u25d8*"}}},
    {"~+GLYPH takes the low 8 bits, and 0 when nothing converts", "~+GLYPH321~~+GLYPH$DB~~+GLYPH~#*#",
     {{1, "A\u2588 *"}}},
    {"~+GLYPH in the last cell of the window: no scroll", "#top#~XY80,25~~+GLYPH65~", {{1, "top"}, {25, At(80, "A")}}},
    {"~+GLYPH on column 80 keeps the cursor there", "~XY79,3~~+GLYPH65~~+GLYPH66~~+GLYPH67~",
     {{3, At(79, "AC")}}},
    {"~+GLYPH misspelt is a comment", "#a#~+GLYPh65~~GLYPH65~~+ GLYPH65~#*#", {{1, "a*"}}},
    // ~+ICE~ and ~+BLINK~: what the blink bit shows.
    Bright({"~+ICE~: the blink bit shows a bright background", "~+ICE~~BCOLOR1~~COLOR30~#a#", {{1, "a"}},
            {{1, 1, 1, 0x9E}}}),
    Bright({"~+Ice~ and ~+ice~ too", "~+Ice~~+BLINK~~+ice~#a#", {{1, "a"}}}),
    {"~+BLINK~ makes it blink again", "~+ICE~~COLOR30~#a#~+Blink~", {{1, "a"}}, {{1, 1, 1, 0x8E}}},
    {"~+iCE~ and ~+ICE ~ are comments", "~+iCE~~+ICE ~~ICE~#a#", {{1, "a"}}},
};

TEST(Extensions, GlyphsAndBrightBackgrounds) { vxtest::RunScreenCases(kCases); }

// ~+KEY~ is ~MORE~'s wait without its prompt: the page stays as drawn.
TEST(Extensions, KeyWaitsInSilence) {
  const std::vector<Case> kKeyCases = {
      {"~+KEY~ waits for a key and shows nothing", "#a#~+KEY~#b#~+Key~~+key~#*#", {{1, "ab*"}}, {}, 0x07,
       {"DEMO", "7", "X"}, 1, 24, "xyz"},
      {"a function key answers one ~+KEY~, both its codes", "#a#~+KEY~#b#~+KEY~#*#",
       {{1, "abRuntime error 161 at 0002:0001."}}, {}, 0x07, {"DEMO", "7", "X"}, 1, 2, "\x1bOP",
       kRuntimeErrorReadFault},
      {"~+KEY ~ and ~+kEY~ wait for nothing", "#a#~+KEY ~~+kEY~~KEY~#*#", {{1, "a*"}}},
  };
  vxtest::RunScreenCases(kKeyCases);

  // The wait is a page of the show, the screen as it stood.
  vxtest::RunResult run =
      vxtest::ScriptRun("~CLEAR~#drawn#~+KEY~#after#").Keys("x").Setting("VELTRAX_PAGES=pages").Run();
  ASSERT_EQ(run.exit_code, 0) << run.screen.Text();
  vxtest::Screen page;
  ASSERT_TRUE(page.Parse(run.File("pages/page-001.dump")));
  EXPECT_EQ(page.Text(), "drawn");
  EXPECT_EQ(run.File("pages/index"), "page-001.dump DEMO.VXC\npage-002.dump DEMO.VXC\n");  // and the last
}

// ~+KEEP~: the scripts ~DO starts write in this script's colour, not in red.
TEST(Extensions, KeepStartsTheNextScriptInThisColour) {
  struct KeepCase {
    const char* name;
    std::string script;
    uint8_t attribute;  // of the child's "c"
  };
  const KeepCase kKeepCases[] = {
      {"without it ~DO starts in red", "~COLOR14~~DO CHILD 1~", 0x04},
      {"after it, in yellow", "~COLOR14~~+KEEP~~DO CHILD 1~", 0x0E},
      {"blinking stays blinking", "~COLOR30~~+Keep~~DO CHILD 1~", 0x8E},
      {"the colour when ~DO starts it, not when ~+KEEP~ came", "~+keep~~COLOR2~~DO CHILD 1~", 0x02},
      {"~+KEEP ~ is a comment", "~COLOR14~~+KEEP ~~DO CHILD 1~", 0x04},
  };
  for (const KeepCase& c : kKeepCases) {
    vxtest::RunResult run = vxtest::ScriptRun("~CLEAR~" + c.script).File("CHILD.VXC", "#c#").Run();
    ASSERT_EQ(run.exit_code, 0) << c.name;
    EXPECT_EQ(run.screen.Row(1), "c") << c.name;
    EXPECT_EQ(run.screen.Attribute(1, 1), c.attribute) << c.name;
  }
}

// ~+END~ ends the script with its screen as it stands, even where the
// closing screen would follow: a ~CALL or a run with one word.
TEST(Extensions, EndLeavesTheScreenAsDrawn) {
  const std::vector<Case> kEndCases = {
      {"~+END~ with one word on the command line: no closing screen", "#drawn#~+END~#never#", {{1, "drawn"}}, {},
       0x04, {"DEMO"}},
      {"~+End~ and ~+end~ end it too", "#a#~+End~#b#", {{1, "a"}}, {}, 0x07, {"DEMO", "7"}},
      {"~+ENDS~ is a comment", "#a#~+ENDS~~+end ~#b#", {{1, "ab"}}},
  };
  vxtest::RunScreenCases(kEndCases);
  // Under ~CALL, which shows the closing screen of what it starts.
  vxtest::RunResult run = vxtest::ScriptRun("~CLEAR~~CALL TITLE~#menu#").File("TITLE.VXC", "~XY1,3~#title#~+END~").Run();
  EXPECT_EQ(run.screen.Text(), "\n\ntitle\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\nmenu");
}

}  // namespace
