// The recording's writer: the header line and the JSON strings of events.
#include "terminal/recorder.h"

#include <gtest/gtest.h>

#include <string>

#include "text/glyphs.h"

namespace {

// JSON's string escapes read back, as a player reads them (only those the
// writer uses: \" \\ and \u00XX).
std::string Unescape(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes += text[i];
    } else if (text[i + 1] == 'u') {
      bytes += static_cast<char>(std::stoi(text.substr(i + 2, 4), nullptr, 16));
      i += 5;
    } else {
      bytes += text[++i];
    }
  }
  return bytes;
}

std::string Escaped(const std::string& bytes) {
  std::string out(bytes.size() * 6, '\0');
  out.resize(recorder::EscapeJson(bytes, out.data()));
  return out;
}

TEST(Recorder, EveryByteTheRendererSendsIsAValidJsonString) {
  // Control sequences, the bell, the line feed, and the glyph of every byte.
  std::string sent = "\x1b[1;25r\x1b[0;5;91;40m\a\n\x1b[80X";
  for (int byte = 0; byte < 256; ++byte) {
    const glyphs::Utf8Glyph& glyph = glyphs::Utf8(static_cast<uint8_t>(byte));
    sent.append(glyph.bytes, glyph.length);
  }
  sent += "\"\\";
  std::string escaped = Escaped(sent);
  for (unsigned char byte : escaped) {
    EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "a raw control byte " << static_cast<int>(byte);
  }
  for (size_t at = escaped.find('"'); at != std::string::npos; at = escaped.find('"', at + 1)) {
    EXPECT_EQ(escaped[at - 1], '\\') << "a quote left open at " << at;
  }
  EXPECT_EQ(Unescape(escaped), sent);
  EXPECT_EQ(Escaped("\x1b[H\x7f"), "\\u001b[H\\u007f");
}

TEST(Recorder, TheHeaderHoldsItsFieldsInAFixedLength) {
  char header[recorder::kHeaderLength];
  ASSERT_TRUE(recorder::FormatHeader(1798070400, "A \"quoted\" title\\", header));
  std::string line(header, sizeof header);
  EXPECT_EQ(line.back(), '\n');
  std::string json = line.substr(0, line.find_last_not_of(" \n") + 1);
  EXPECT_EQ(json,
            "{\"version\": 2, \"width\": 80, \"height\": 25, \"timestamp\": 1798070400, "
            "\"title\": \"A \\\"quoted\\\" title\\\\\", \"theme\": {\"fg\": \"#aaaaaa\", \"bg\": \"#000000\", "
            "\"palette\": \"#000000:#aa0000:#00aa00:#aa5500:#0000aa:#aa00aa:#00aaaa:#aaaaaa:#555555:#ff5555:"
            "#55ff55:#ffff55:#5555ff:#ff55ff:#55ffff:#ffffff\"}}");
  // The longest title a ~PROGRAM token holds, every byte a control byte, still fits.
  ASSERT_TRUE(recorder::FormatHeader(0, std::string(246, '\x01'), header));
}

}  // namespace
