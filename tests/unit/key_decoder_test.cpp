// The key decoder fed bytes and clock ticks, without a terminal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/terminfo_entries.h"
#include "text/keys.h"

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
    {"shift-tab", "\x1b[Z", Then::kNothing, {Ext(15)}},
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
    {"shift-tab Linux", "\x1b\t", Then::kNothing, {Ext(15)}},
    // Esc and what follows it
    {"lone Esc waits", "\x1b", Then::kNothing, {}},
    {"lone Esc after the time-out", "\x1b", Then::kTimeOut, {Char(27)}},
    {"lone Esc at the end", "\x1b", Then::kEnd, {Char(27)}},
    {"Esc then a letter", "\x1bx", Then::kNothing, {Char(27), Char('x')}},
    {"Esc then Enter", "\x1b\r", Then::kNothing, {Char(27), Char(13)}},
    {"Esc Esc up", "\x1b\x1b[A", Then::kNothing, {Char(27), Ext(72)}},
    {"unknown sequence dropped", "\x1b[99~a", Then::kNothing, {Char('a')}},
    {"cut short at the end", "\x1b[1;5", Then::kEnd, {}},
    {"cut short by a control byte", "\x1b[1\r", Then::kNothing, {Char(13)}},
    {"Alt-[ cut short by a control byte", "\x1b[\r", Then::kNothing, {Char(27), Char('['), Char(13)}},
    {"Alt-O after the time-out", "\x1bO", Then::kTimeOut, {Char(27), Char('O')}},
    {"a sequence cut short by the clock is no typing", "\x1b[12;", Then::kTimeOut, {}},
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

std::vector<K> Decode(const Case& c, keys::TerminalKeysSource source = nullptr) {
  keys::KeyDecoder decoder(source);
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

const keys::TerminalKeys* g_own = nullptr;
int g_asked = 0;
const keys::TerminalKeys* Own() {
  ++g_asked;
  return g_own;
}

// With the entry of a common terminal read, every sequence above keeps its key.
TEST(KeyDecoder, TheEntriesOfCommonTerminalsChangeNoKey) {
  for (const char* terminal : {"xterm", "screen", "tmux-256color", "linux", "vt220", "rxvt"}) {
    std::string path = vxtest::InstalledEntry(terminal);
    ASSERT_NE(path, "") << terminal;
    keys::TerminalKeys own;
    ASSERT_TRUE(vxtest::ReadEntryKeys(path, &own)) << path;
    g_own = &own;
    for (const Case& c : kCases) EXPECT_EQ(Decode(c, Own), c.expected) << terminal << ": " << c.name;
  }
  g_own = nullptr;
}

keys::TerminalKeys OwnTable(const std::vector<std::pair<std::string, int>>& rows) {
  keys::TerminalKeys table{};
  for (const auto& [bytes, scan_code] : rows) {
    keys::TerminalKeys::Row& row = table.rows[table.count++];
    row.length = static_cast<uint8_t>(bytes.size());
    std::memcpy(row.bytes, bytes.data(), bytes.size());
    row.scan_code = static_cast<uint8_t>(scan_code);
  }
  return table;
}

// The terminal's own keys win over the built-in ones; a key whose sequence
// begins a longer one is held until the next byte or the time-out tells.
TEST(KeyDecoder, TheTerminalsOwnKeysWin) {
  keys::TerminalKeys own = OwnTable({{"\x1b[P", 62},     // cons25's F4 is xterm's F1
                                     {"\x7f", 83},       // DEL is Delete where Backspace is ^H
                                     {"\x1b[A~", 68},    // longer than a built-in key
                                     {"\x1bO", 15},      // the start of xterm's F1
                                     {"\x1bu", 81}, {"\x1bu\r", 64}});
  g_own = &own;
  const Case kOwnCases[] = {
      {"own sequence over the built-in one", "\x1b[P", Then::kNothing, {Ext(62)}},
      {"DEL is Delete", "\x7f", Then::kNothing, {Ext(83)}},
      {"BS stays Backspace", "\x08", Then::kNothing, {Char(8)}},
      {"the longer own key", "\x1b[A~", Then::kNothing, {Ext(68)}},
      {"the built-in key it begins, then a key", "\x1b[Ax", Then::kNothing, {Ext(72), Char('x')}},
      {"the built-in key it begins, at the time-out", "\x1b[A", Then::kTimeOut, {Ext(72)}},
      {"a held key at the end of the input", "\x1b[A", Then::kEnd, {Ext(72)}},
      {"a held key waits", "\x1bu", Then::kNothing, {}},
      {"a held key, then the next key", "\x1bux", Then::kNothing, {Ext(81), Char('x')}},
      {"a held key, then a sequence", "\x1bu\x1b[B", Then::kNothing, {Ext(81), Ext(80)}},
      {"the longer key", "\x1bu\r", Then::kNothing, {Ext(64)}},
      {"own key beginning a built-in one, alone", "\x1bO", Then::kTimeOut, {Ext(15)}},
      {"the built-in key it begins", "\x1bOP", Then::kNothing, {Ext(59)}},
      {"other built-in keys as before", "\x1b[15~\x1b[B", Then::kNothing, {Ext(63), Ext(80)}},
  };
  for (const Case& c : kOwnCases) EXPECT_EQ(Decode(c, Own), c.expected) << c.name;
  g_own = nullptr;
}

// The entry is read only for a key that may be in it: never for typing, a
// lone Esc, UTF-8 or the answer to a cursor query.
TEST(KeyDecoder, TheEntryIsAskedForOnlyByKeySequences) {
  struct Row {
    const char* name;
    std::string bytes;
    bool asked;
  };
  const Row kRows[] = {
      {"typing", "ab 1\r\t\x08", false},
      {"UTF-8", "\xc3\xa9", false},
      {"a lone Esc", "\x1b", false},
      {"the cursor report due", "\x1b[24;80R", false},
      {"a cursor key", "\x1b[A", true},
      {"Esc then a letter", "\x1bx", true},
      {"DEL", "\x7f", true},
  };
  for (const Row& row : kRows) {
    uint8_t reports = 1;
    keys::KeyDecoder decoder(Own);
    decoder.ExpectCursorReports(&reports);
    g_asked = 0;
    for (char byte : row.bytes) decoder.Feed(static_cast<uint8_t>(byte), 0);
    decoder.Tick(keys::kEscapeTimeoutMs);
    EXPECT_EQ(g_asked > 0, row.asked) << row.name;
  }
}

// Every key of a terminal reads as one key, and the key typed after it
// arrives whole: nothing is eaten, nothing leaks.
TEST(KeyDecoder, EveryKeyIsOneKeyAndTheNextArrivesWhole) {
  struct Row {
    const char* name;
    std::string bytes;
    std::vector<K> expected;  // without the "z" typed after it
  };
  const Row kRows[] = {
      // rxvt, urxvt and Eterm: shifted forms end in "$", control forms in "^",
      // control-shift forms in "@"
      {"rxvt shift-insert", "\x1b[2$", {Ext(82)}},
      {"rxvt shift-delete", "\x1b[3$", {Ext(83)}},
      {"rxvt shift-page-up", "\x1b[5$", {Ext(73)}},
      {"rxvt shift-page-down", "\x1b[6$", {Ext(81)}},
      {"rxvt shift-home", "\x1b[7$", {Ext(71)}},
      {"rxvt shift-end", "\x1b[8$", {Ext(79)}},
      {"rxvt shift-F11", "\x1b[23$", {Ext(133)}},
      {"rxvt shift-F12", "\x1b[24$", {Ext(134)}},
      {"rxvt ctrl-insert", "\x1b[2^", {Ext(82)}},
      {"rxvt ctrl-delete", "\x1b[3^", {Ext(83)}},
      {"rxvt ctrl-page-up", "\x1b[5^", {Ext(73)}},
      {"rxvt ctrl-page-down", "\x1b[6^", {Ext(81)}},
      {"rxvt ctrl-home", "\x1b[7^", {Ext(71)}},
      {"rxvt ctrl-end", "\x1b[8^", {Ext(79)}},
      {"rxvt ctrl-F11", "\x1b[23^", {Ext(133)}},
      {"rxvt ctrl-F12", "\x1b[24^", {Ext(134)}},
      {"rxvt ctrl-shift-insert", "\x1b[2@", {Ext(82)}},
      {"rxvt ctrl-shift-F12", "\x1b[24@", {Ext(134)}},
      {"rxvt ctrl-F1", "\x1b[11^", {Ext(59)}},
      // VT100 keypad function keys
      {"VT100 F5", "\x1bOt", {Ext(63)}},
      {"VT100 F6", "\x1bOu", {Ext(64)}},
      {"VT100 F7", "\x1bOv", {Ext(65)}},
      {"VT100 F8", "\x1bOl", {Ext(66)}},
      {"VT100 F9", "\x1bOw", {Ext(67)}},
      {"VT100 F10", "\x1bOx", {Ext(68)}},
      {"old xterm shift-F1", "\x1bO2P", {Ext(59)}},
      // Sequences no table knows are dropped whole
      {"unknown CSI with a final letter", "\x1b[99x", {}},
      {"unknown CSI with parameters", "\x1b[1;2;3;4q", {}},
      {"unknown CSI with an intermediate", "\x1b[3 q", {}},
      {"unknown CSI with a private parameter", "\x1b[?25h", {}},
      {"SGR mouse report", "\x1b[<0;12;5M", {}},
      {"unknown SS3", "\x1bOz", {}},
      {"unknown SS3 with a parameter", "\x1bO5y", {}},
      {"a CSI too long for any key", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12m", {}},
      {"a cursor report nobody waits for is modified F3", "\x1b[1;2R", {Ext(61)}},
  };
  for (const Row& row : kRows) {
    keys::KeyDecoder decoder;
    for (char byte : row.bytes + "z") decoder.Feed(static_cast<uint8_t>(byte), 1000);
    std::vector<K> decoded;
    while (decoder.HasKey()) {
      Key key = decoder.PopKey();
      decoded.push_back(K{key.kind, key.code});
    }
    std::vector<K> expected = row.expected;
    expected.push_back(Char('z'));
    EXPECT_EQ(decoded, expected) << row.name;
    EXPECT_EQ(decoder.Deadline(), -1) << row.name << ": nothing left waiting";
  }
}

TEST(KeyDecoder, LateCursorReportsAreNeverKeys) {
  uint8_t expected = 0;
  keys::KeyDecoder decoder;
  decoder.ExpectCursorReports(&expected);
  decoder.CursorReportOverdue();
  decoder.CursorReportOverdue();
  EXPECT_EQ(expected, 2);
  for (char byte : std::string("\x1b[24;1Ra\x1b[3;80R\x1b[1;2R")) decoder.Feed(static_cast<uint8_t>(byte), 0);
  std::vector<K> decoded;
  while (decoder.HasKey()) {
    Key key = decoder.PopKey();
    decoded.push_back(K{key.kind, key.code});
  }
  // Two reports were due; a third such sequence is a key again.
  EXPECT_EQ(decoded, (std::vector<K>{Char('a'), Ext(61)}));
  EXPECT_EQ(expected, 0);
}

TEST(KeyDecoder, WhatOneDecoderHeldTheNextTakesOver) {
  keys::KeyDecoder first;
  // Esc then a key within the wait gives two keys; a UTF-8 lead byte is unfinished.
  for (char byte : std::string("\x1bx\xc3")) first.Feed(static_cast<uint8_t>(byte), 0);
  ASSERT_TRUE(first.HasKey());
  EXPECT_EQ(first.PopKey().code, 27);
  keys::Unread unread;
  first.Give(&unread);
  EXPECT_FALSE(first.HasKey());
  EXPECT_EQ(first.Deadline(), -1);

  keys::KeyDecoder next;
  next.Take(unread, 0);
  next.Feed(0xa9, 0);  // the rest of the character
  std::vector<K> decoded;
  while (next.HasKey()) {
    Key key = next.PopKey();
    decoded.push_back(K{key.kind, key.code});
  }
  EXPECT_EQ(decoded, (std::vector<K>{Char('x'), Char(0x82)}));

  keys::Unread spoilt = unread;
  spoilt.key_count = 200;  // another program wrote the shared memory
  spoilt.byte_count = 99;
  keys::KeyDecoder guarded;
  guarded.Take(spoilt, 0);
  int count = 0;
  while (guarded.HasKey()) {
    guarded.PopKey();
    ++count;
  }
  EXPECT_LE(count, keys::Unread::kKeyCapacity + keys::Unread::kByteCapacity);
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
  // A slow link: each byte within the time-out of the one before, however
  // long the whole sequence takes.
  for (char byte : std::string("\x1b[21~")) {
    decoder.Tick(decoder.Deadline() - 1);
    decoder.Feed(static_cast<uint8_t>(byte), decoder.Deadline() < 0 ? 600 : decoder.Deadline() - 1);
  }
  ASSERT_TRUE(decoder.HasKey());
  key = decoder.PopKey();
  EXPECT_EQ(key.code, 68);
  EXPECT_FALSE(decoder.HasKey());
  // A byte that comes after the time-out starts afresh.
  decoder.Feed(0x1b, 1000);
  decoder.Feed('[', 1040);
  decoder.Tick(1040 + keys::kEscapeTimeoutMs);
  decoder.Feed('A', 1100);
  std::vector<K> decoded;
  while (decoder.HasKey()) {
    Key next = decoder.PopKey();
    decoded.push_back(K{next.kind, next.code});
  }
  EXPECT_EQ(decoded, (std::vector<K>{Char(27), Char('['), Char('A')}));
}

TEST(KeyDecoder, DiscardForgetsTypedKeys) {
  keys::KeyDecoder decoder;
  for (char byte : std::string("abc\x1b[")) decoder.Feed(static_cast<uint8_t>(byte), 0);
  decoder.Discard();
  EXPECT_FALSE(decoder.HasKey());
  EXPECT_EQ(decoder.Deadline(), -1);
}

}  // namespace
