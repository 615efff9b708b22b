// BoundedString capacity, the 1-based helpers, the comparisons without regard
// to case, and CommandArgument.
#include <gtest/gtest.h>
#include <strings.h>

#include <cstring>
#include <string>

#include "language/command_table.h"
#include "text/bounded_string.h"

namespace {

TEST(BoundedString, KeepsTheFirstNBytesOfALongerText) {
  BoundedString<5> word("Hello, world");
  EXPECT_EQ(word.View(), "Hello");
  word.Append("!");
  EXPECT_EQ(word.View(), "Hello");
  BoundedString<64> name(std::string(62, 'N'));
  name.Append(".VXC");
  EXPECT_EQ(name.View(), std::string(62, 'N') + ".V");
  BoundedString<255> every_byte(std::string("\0\x1a\xff", 3));
  EXPECT_EQ(every_byte.Size(), 3u);
  EXPECT_EQ(every_byte[2], 0xFF);
  // An empty view may point nowhere (the sanitizer build checks the copy).
  BoundedString<5> empty(std::string_view{});
  empty.Append(std::string_view{});
  EXPECT_TRUE(empty.Empty());
}

TEST(BoundedString, OneBasedHelpers) {
  EXPECT_EQ(FindFirst("a=b=c", '='), 2u);
  EXPECT_EQ(FindFirst("abc", '='), 0u);
  EXPECT_EQ(Substring("~CENTER12 <Hello>~", 12, 5), "Hello");
  EXPECT_EQ(Substring("abc", 0, 2), "ab");   // a start below 1 counts as 1
  EXPECT_EQ(Substring("abc", 2, -3), "");    // a negative count as 0
  EXPECT_EQ(Substring("abc", 2, 10), "bc");  // stops at the end
  EXPECT_EQ(Substring("abc", 4, 1), "");
  EXPECT_EQ(SubstringFrom("abcdef", 3), "cdef");
  EXPECT_EQ(UpperCased<32>("menu.vxc \xe4z").View(), "MENU.VXC \xe4Z");
}

// As the C library compares in the C locale, which the programs keep: only
// "a" to "z" and "A" to "Z" meet, every other byte stands for itself.
TEST(BoundedString, ComparisonsWithoutRegardToCaseAreTheCLocales) {
  struct Case {
    const char* text;
    const char* word;
    bool same;
    bool holds;
  };
  const Case kCases[] = {
      {"cp437", "cp437", true, true},
      {"CP437", "cp437", true, true},
      {"Ibm437", "IBM437", true, true},
      {"cp437x", "cp437", false, true},
      {"cp43", "cp437", false, false},
      {"", "", true, true},
      {"abc", "", false, true},
      {"", "a", false, false},
      {"en_US.IBM-437", "ibm-437", false, true},
      {"de_DE.cp437@euro", "CP437", false, true},
      {"C.UTF-8", "CP437", false, false},
      {"\xe4", "\xc4", false, false},  // no letter above 127 has a case
      {"[", "{", false, false},          // nor the bytes beside the letters
      {"@", "`", false, false},
      {"ccp437", "cp437", false, true},  // found after a start that fails
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(SameIgnoringCase(c.text, c.word), c.same) << c.text << " " << c.word;
    EXPECT_EQ(SameIgnoringCase(c.text, c.word), strcasecmp(c.text, c.word) == 0) << c.text << " " << c.word;
    EXPECT_EQ(HoldsIgnoringCase(c.text, c.word), c.holds) << c.text << " " << c.word;
    EXPECT_EQ(HoldsIgnoringCase(c.text, c.word), strcasestr(c.text, c.word) != nullptr) << c.text << " " << c.word;
  }
}

TEST(CommandArgument, CutsTheCommandAndTheLastCharacter) {
  struct Case {
    std::string token;
    size_t n;
    std::string expected;
  };
  const std::string long_token = "~SET A=" + std::string(248, 'x');  // cut at 255: no closing "~"
  const Case cases[] = {
      {"~SET A=1~", 5, "A=1"}, {"~RUN~", 5, ""},       {"~RUN ~", 5, ""},
      {"~XY~", 3, ""},         {"~XY1~", 3, "1"},      {"~BACK~", 6, ""},
      {"~BACKRED~", 6, "ED"},  {"~CALL MENU~", 6, "MENU"},
      {long_token, 5, "A=" + std::string(247, 'x')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(language::CommandArgument(c.token, c.n), c.expected) << c.token;
  }
}

}  // namespace
