// ParseInteger: values, error positions, and the 16- and 8-bit cuts callers make.
#include <gtest/gtest.h>

#include <climits>

#include "language/numbers.h"

namespace {

using language::Low16;
using language::Low8;
using language::ParseInteger;

// A table of texts goes through ParseInteger, and both the value and the error position are
// compared. A second test checks how Low16 and Low8 cut a value down, since the parser itself
// accepts the full 32-bit range.
struct Case {
  const char* text;
  int32_t value;
  int error_position;
};

// Position 0 means success, otherwise it's the one-based place of the first bad character and the
// value is 0. Text that ends too early points just past its end: three blanks give 4. On overflow
// it's the digit that went too far, the tenth in "99999999999".
constexpr Case kCases[] = {
    {"", 0, 1},              {"   ", 0, 4},         {"0", 0, 0},
    {"12", 12, 0},           {"  12", 12, 0},       {"0005", 5, 0},
    {"12 ", 0, 3},           {"+5", 5, 0},          {"-5", -5, 0},
    {"-", 0, 2},             {"+", 0, 2},           {"$", 0, 2},
    {"-$", 0, 3},            {"  -", 0, 4},         {"- 5", 0, 2},
    {"$A", 10, 0},           {"$a", 10, 0},         {"$3E8", 1000, 0},
    {"-$10", -16, 0},        {"$G", 0, 2},          {"$FFFFFFFF", -1, 0},
    {"$80000000", INT_MIN, 0}, {"$100000000", 0, 10}, {"$000000001", 1, 0},
    {"2147483647", INT_MAX, 0}, {"2147483648", 0, 10}, {"-2147483648", INT_MIN, 0},
    {"-2147483649", 0, 11},  {"99999999999", 0, 10}, {"1 000", 0, 2},
    {"abc", 0, 1},           {"12x", 0, 3},         {"1,000", 0, 2},
    {"5,3", 0, 2},           {"+-5", 0, 2},         {"$$1", 0, 2},
    {"\t5", 0, 1},           {"70000", 70000, 0},   {"300", 300, 0},
};

TEST(ParseInteger, ValuesAndErrorPositions) {
  for (const Case& c : kCases) {
    language::ParsedInteger parsed = ParseInteger(c.text);
    EXPECT_EQ(parsed.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(parsed.error_position, c.error_position) << '"' << c.text << '"';
  }
}

TEST(ParseInteger, CallersKeepSixteenAndEightBits) {
  // 70000 - 65536 = 4464. Below, 100000 - 131072 = -31072 because bit 15 ends up set, and 300 -
  // 256 = 44.
  EXPECT_EQ(Low16(70000), 4464);
  EXPECT_EQ(static_cast<uint16_t>(Low16(-1)), 65535);
  EXPECT_EQ(Low16(100000), -31072);
  EXPECT_EQ(Low8(300), 44);
  EXPECT_EQ(Low8(266), 10);
  EXPECT_EQ(Low8(-1), 255);
  EXPECT_EQ(Low8(Low16(321)), 65);
}

}  // namespace
