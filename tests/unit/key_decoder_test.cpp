// The key decoder fed bytes and clock ticks, without a terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/key_decoder.h"

namespace {

using keys::Key;

struct K {
  Key::Kind kind;
  int code;
  bool operator==(const K& other) const { return kind == other.kind && code == other.code; }
};

K Char(int code) { return K{Key::kCharacter, code}; }
K Ext(int code) { return K{Key::kExtended, code}; }
const K kBreak{Key::kBreak, 0};

std::ostream& operator<<(std::ostream& out, const K& key) {
  return out << (key.kind == Key::kCharacter ? "char " : key.kind == Key::kExtended ? "ext " : "break ")
             << key.code;
}

enum class Then { kNothing, kTimeOut, kEnd };

struct Case {
  const char* name;
  std::string bytes;
  Then then;
  std::vector<K> expected;
};

const Case kCases[] = {
    {"letter", "a", Then::kNothing, {Char('a')}},
    {"enter", "\r", Then::kNothing, {Char(13)}},
    {"line feed", "\n", Then::kNothing, {Char(10)}},
    {"tab", "\t", Then::kNothing, {Char(9)}},
    {"DEL is backspace", "\x7f", Then::kNothing, {Char(8)}},
    {"BS is backspace", "\x08", Then::kNothing, {Char(8)}},
    {"Ctrl-C", "\x03", Then::kNothing, {kBreak}},
    {"Ctrl-@", std::string("\0", 1), Then::kNothing, {Ext(3)}},
    {"Ctrl-Z is a key", "\x1a", Then::kNothing, {Char(26)}},
    // xterm
    {"F1 SS3", "\x1bOP", Then::kNothing, {Ext(59)}},
    {"F4 SS3", "\x1bOS", Then::kNothing, {Ext(62)}},
    {"F5", "\x1b[15~", Then::kNothing, {Ext(63)}},
    {"F10", "\x1b[21~", Then::kNothing, {Ext(68)}},
    {"F11", "\x1b[23~", Then::kNothing, {Ext(133)}},
    {"F12", "\x1b[24~", Then::kNothing, {Ext(134)}},
    {"up", "\x1b[A", Then::kNothing, {Ext(72)}},
    {"down application", "\x1bOB", Then::kNothing, {Ext(80)}},
    {"right", "\x1b[C", Then::kNothing, {Ext(77)}},
    {"left", "\x1b[D", Then::kNothing, {Ext(75)}},
    {"home", "\x1b[H", Then::kNothing, {Ext(71)}},
    {"end", "\x1b[F", Then::kNothing, {Ext(79)}},
    {"insert", "\x1b[2~", Then::kNothing, {Ext(82)}},
    {"delete", "\x1b[3~", Then::kNothing, {Ext(83)}},
    {"page up", "\x1b[5~", Then::kNothing, {Ext(73)}},
    {"page down", "\x1b[6~", Then::kNothing, {Ext(81)}},
    {"ctrl-up is up", "\x1b[1;5A", Then::kNothing, {Ext(72)}},
    {"alt-page-up is page up", "\x1b[5;3~", Then::kNothing, {Ext(73)}},
    {"shift-F1 is F1", "\x1b[1;2P", Then::kNothing, {Ext(59)}},
    // VT220, rxvt, Linux console
    {"F1 VT220", "\x1b[11~", Then::kNothing, {Ext(59)}},
    {"home VT220", "\x1b[1~", Then::kNothing, {Ext(71)}},
    {"end VT220", "\x1b[4~", Then::kNothing, {Ext(79)}},
    {"home rxvt", "\x1b[7~", Then::kNothing, {Ext(71)}},
    {"F1 Linux", "\x1b[[A", Then::kNothing, {Ext(59)}},
    {"F5 Linux", "\x1b[[E", Then::kNothing, {Ext(63)}},
    // Esc and what follows it
    {"lone Esc waits", "\x1b", Then::kNothing, {}},
    {"lone Esc after the time-out", "\x1b", Then::kTimeOut, {Char(27)}},
    {"lone Esc at the end", "\x1b", Then::kEnd, {Char(27)}},
    {"Esc then a letter", "\x1bx", Then::kNothing, {Char(27), Char('x')}},
    {"Esc Esc up", "\x1b\x1b[A", Then::kNothing, {Char(27), Ext(72)}},
    {"unknown sequence dropped", "\x1b[99~a", Then::kNothing, {Char('a')}},
    {"cut short at the end", "\x1b[1;5", Then::kEnd, {Char(27), Char('['), Char('1'), Char(';'), Char('5')}},
    {"cut short by a control byte", "\x1b[1\r", Then::kNothing, {Char(27), Char('['), Char('1'), Char(13)}},
    {"keys after a sequence", "\x1b[Aab", Then::kNothing, {Ext(72), Char('a'), Char('b')}},
    // UTF-8 to code page 437
    {"e acute", "\xc3\xa9", Then::kNothing, {Char(0x82)}},
    {"smiling face", "\xe2\x98\xba", Then::kNothing, {Char(0x01)}},
    {"box line", "\xe2\x94\x82", Then::kNothing, {Char(0xB3)}},
    {"no-break space", "\xc2\xa0", Then::kNothing, {Char(0xFF)}},
    {"no such character", "\xe2\x82\xac", Then::kNothing, {}},
    {"four-byte character", "\xf0\x9f\x98\x80x", Then::kNothing, {Char('x')}},
    {"partial UTF-8 waits", "\xc3", Then::kNothing, {}},
    {"partial UTF-8 at the end", "\xc3", Then::kEnd, {Char(0xC3)}},
    {"broken UTF-8", "\xc3(", Then::kNothing, {Char(0xC3), Char('(')}},
    {"lone continuation byte", "\x80", Then::kNothing, {Char(0x80)}},
    {"overlong form", "\xc0\xaf", Then::kNothing, {Char(0xC0), Char(0xAF)}},
    {"surrogate", "\xed\xa0\x80", Then::kNothing, {Char(0xED), Char(0xA0), Char(0x80)}},
    {"byte above F4", "\xff", Then::kNothing, {Char(0xFF)}},
};

std::vector<K> Decode(const Case& c) {
  keys::KeyDecoder decoder;
  for (char byte : c.bytes) decoder.Feed(static_cast<uint8_t>(byte), 1000);
  if (c.then == Then::kTimeOut) decoder.Tick(1000 + keys::kEscapeTimeoutMs);
  if (c.then == Then::kEnd) decoder.EndOfInput();
  std::vector<K> decoded;
  while (decoder.HasKey()) {
    Key key = decoder.PopKey();
    decoded.push_back(K{key.kind, key.code});
  }
  return decoded;
}

TEST(KeyDecoder, Sequences) {
  for (const Case& c : kCases) EXPECT_EQ(Decode(c), c.expected) << c.name;
}

TEST(KeyDecoder, EscapeTimeOutFollowsTheClock) {
  keys::KeyDecoder decoder;
  EXPECT_EQ(decoder.Deadline(), -1);
  decoder.Feed(0x1b, 500);
  EXPECT_EQ(decoder.Deadline(), 500 + keys::kEscapeTimeoutMs);
  decoder.Tick(500 + keys::kEscapeTimeoutMs - 1);
  EXPECT_FALSE(decoder.HasKey());
  decoder.Feed('[', 520);  // a sequence arriving in time is still a sequence
  decoder.Feed('B', 530);
  ASSERT_TRUE(decoder.HasKey());
  Key key = decoder.PopKey();
  EXPECT_EQ(key.kind, Key::kExtended);
  EXPECT_EQ(key.code, 80);
  EXPECT_EQ(decoder.Deadline(), -1);
}

TEST(KeyDecoder, DiscardForgetsTypedKeys) {
  keys::KeyDecoder decoder;
  for (char byte : std::string("abc\x1b[")) decoder.Feed(static_cast<uint8_t>(byte), 0);
  decoder.Discard();
  EXPECT_FALSE(decoder.HasKey());
  EXPECT_EQ(decoder.Deadline(), -1);
}

}  // namespace
