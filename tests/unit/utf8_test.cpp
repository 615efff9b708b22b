// The UTF-8 judgement of a whole text: fed a run at a time, it says what it
// says fed byte by byte, wherever the multi-byte sequences and the faults fall.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

struct Judgement {
  bool valid;
  bool between;
  bool utf8_text;
};

Judgement ByteByByte(const std::string& text) {
  utf8::Scan scan;
  for (char byte : text) scan.Feed(static_cast<uint8_t>(byte));
  return {scan.ValidSoFar(), scan.BetweenCharacters(), scan.IsUtf8Text()};
}

Judgement AtOnce(const std::string& text) {
  utf8::Scan scan;
  scan.Feed(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return {scan.ValidSoFar(), scan.BetweenCharacters(), scan.IsUtf8Text()};
}

TEST(Utf8Scan, ARunAtOnceJudgesAsByteByByte) {
  const std::string kAscii = "0123456789abcdef";  // two words of eight
  struct Case {
    const char* name;
    std::string text;
    bool utf8_text;
  };
  const Case kCases[] = {
      {"ASCII only", kAscii + kAscii, false},
      {"a box character after a word", kAscii.substr(0, 8) + "\xe2\x95\x94" + kAscii, true},
      {"a sequence across a word's end", kAscii.substr(0, 7) + "\xc3\xa9" + kAscii, true},
      {"a lone continuation byte after ASCII", kAscii + "\x80" + kAscii + "\xc3\xa9", false},
      {"code page 437 after a word", kAscii + "\x82" + "caf" + kAscii, false},
      {"a sequence cut at the end", kAscii + "\xe2\x95", false},
      {"an overlong form", kAscii + "\xc0\xaf" + kAscii, false},
      {"code-page-437 blocks that are UTF-8 by chance", kAscii + "\xdb\xb1 \xdb\xb1" + kAscii, false},
      {"as many characters with a glyph as without", "\xc3\xa9" + kAscii + "\xe2\x82\xac", true},
  };
  for (const Case& c : kCases) {
    Judgement expected = ByteByByte(c.text);
    Judgement got = AtOnce(c.text);
    EXPECT_EQ(got.valid, expected.valid) << c.name;
    EXPECT_EQ(got.between, expected.between) << c.name;
    EXPECT_EQ(got.utf8_text, c.utf8_text) << c.name;
    EXPECT_EQ(expected.utf8_text, c.utf8_text) << c.name;
  }
  // Mostly ASCII with a few high bytes anywhere.
  std::mt19937 random(7);
  const std::string kPieces[] = {"a", "bcdefgh", "\xc3\xa9", "\xe2\x95\x94", "\xf0\x9f\x98\x80", "\x82", "\x80"};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    int pieces = static_cast<int>(random() % 12);
    for (int i = 0; i < pieces; ++i) {
      size_t which = random() % 10;
      text += which < 6 ? kPieces[which % 2] : kPieces[2 + (random() % 5)];
    }
    Judgement expected = ByteByByte(text);
    Judgement got = AtOnce(text);
    ASSERT_EQ(got.valid, expected.valid) << round;
    ASSERT_EQ(got.between, expected.between) << round;
    ASSERT_EQ(got.utf8_text, expected.utf8_text) << round;
  }
}

}  // namespace
