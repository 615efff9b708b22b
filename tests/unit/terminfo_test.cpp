// The keys of compiled terminfo entries: every installed entry's keys as
// ncurses gives them, each one key typed at once and split as a slow link
// splits it; and the reader on entries made to be broken.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/terminfo_entries.h"
#include "text/keys.h"
#include "text/terminfo.h"

namespace {

using Rows = std::vector<std::pair<std::string, int>>;

Rows RowsOf(const keys::TerminalKeys& table) {
  Rows rows;
  for (int i = 0; i < table.count; ++i) {
    rows.emplace_back(std::string(reinterpret_cast<const char*>(table.rows[i].bytes), table.rows[i].length),
                      table.rows[i].scan_code);
  }
  return rows;
}

const keys::TerminalKeys* g_table = nullptr;
const keys::TerminalKeys* Table() { return g_table; }

// The keys `bytes` decode to, then "z" typed after them: at once, or each
// byte alone 10 ms after the one before (a 1200-baud line takes 8 ms a byte).
std::vector<std::pair<int, int>> Decode(const std::string& bytes, bool split) {
  keys::KeyDecoder decoder(Table);
  int64_t now = 1000;
  for (char byte : bytes + "z") {
    if (split) {
      now += 10;
      decoder.Tick(now);
    }
    decoder.Feed(static_cast<uint8_t>(byte), now);
  }
  decoder.Tick(now + keys::kEscapeTimeoutMs);
  std::vector<std::pair<int, int>> decoded;
  while (decoder.HasKey()) {
    keys::Key key = decoder.PopKey();
    decoded.emplace_back(key.kind, key.code);
  }
  return decoded;
}

// The terminals whose entries every Debian machine has (ncurses-base) or
// set-up installs (ncurses-term), among them all those whose keys the
// built-in table does not know.
const char* const kTerminals[] = {"ansi", "cons25", "sun", "mach-color", "linux", "xterm",
                                  "vt220", "rxvt", "screen", "tmux-256color", "vt100", "vt52",
                                  "screen-256color", "rxvt-unicode", "putty", "konsole", "hurd", "pcansi"};

TEST(TerminfoEntries, EveryKeyOfAnInstalledEntryIsOneKey) {
  for (const char* terminal : kTerminals) {
    std::string path = vxtest::InstalledEntry(terminal);
    ASSERT_NE(path, "") << terminal << ": no entry installed (scripts/setup-debian installs ncurses-term)";
    keys::TerminalKeys table;
    ASSERT_TRUE(vxtest::ReadEntryKeys(path, &table)) << path;
    g_table = &table;
    // What ncurses makes of the same entry: the keys that start with Esc,
    // and DEL as Delete where Backspace is not DEL too.
    std::optional<std::string> backspace = vxtest::TputString(terminal, "kbs");
    Rows expected;
    for (const vxtest::KeyCapability& capability : vxtest::kKeyCapabilities) {
      std::optional<std::string> sequence = vxtest::TputString(terminal, capability.name);
      if (!sequence) continue;
      std::string label = std::string(terminal) + " " + capability.name;
      bool escape = sequence->size() >= 2 && (*sequence)[0] == '\x1b';
      bool del = *sequence == "\x7f" && std::string(capability.name) == "kdch1" && backspace != "\x7f";
      if (!escape && !del) continue;
      int scan_code = capability.scan_code;
      auto earlier = std::find_if(expected.begin(), expected.end(), [&](const auto& row) { return row.first == *sequence; });
      if (earlier != expected.end()) {
        scan_code = earlier->second;
      } else {
        expected.emplace_back(*sequence, scan_code);
      }
      std::vector<std::pair<int, int>> one_key = {{keys::Key::kExtended, scan_code}, {keys::Key::kCharacter, 'z'}};
      EXPECT_EQ(Decode(*sequence, false), one_key) << label << ", typed at once";
      EXPECT_EQ(Decode(*sequence, true), one_key) << label << ", a byte at a time";
    }
    EXPECT_EQ(RowsOf(table), expected) << terminal;
  }
  g_table = nullptr;
}

// Each key of each entry installed, whatever its terminal: even where one
// key's sequence begins another's (kcbt "Esc O" and kf1 "Esc O P" of the
// AT&T 4426), each is one key.
TEST(TerminfoEntries, EveryKeyOfEveryInstalledEntryIsOneKey) {
  int entries = 0;
  for (const char* folder : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    if (access(folder, R_OK) != 0) continue;
    for (const std::string& name : vxtest::FilesBelow(folder)) {
      keys::TerminalKeys table;
      if (!vxtest::ReadEntryKeys(std::string(folder) + "/" + name, &table)) continue;
      ++entries;
      g_table = &table;
      for (const auto& [sequence, scan_code] : RowsOf(table)) {
        std::vector<std::pair<int, int>> one_key = {{keys::Key::kExtended, scan_code}, {keys::Key::kCharacter, 'z'}};
        EXPECT_EQ(Decode(sequence, false), one_key) << name << " " << scan_code << ", typed at once";
        EXPECT_EQ(Decode(sequence, true), one_key) << name << " " << scan_code << ", a byte at a time";
      }
    }
  }
  g_table = nullptr;
  EXPECT_GT(entries, 0) << "no terminfo entry installed";
}

// ---- Entries made to be broken ----

constexpr int kLegacy = 0432;
constexpr int kWide = 01036;

void PutShort(std::string* out, int value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>((value >> 8) & 0xFF));
}

// A compiled entry: names, `booleans` flags, `numbers` numbers, and the
// strings by their place; `offsets` overrides a string's offset (-1 absent,
// -2 cancelled, or one of its own).
struct Entry {
  int magic = kLegacy;
  std::string names = "vx|a terminal of the tests";
  int booleans = 2;
  int numbers = 3;
  int string_count = 218;
  std::map<int, std::string> strings;
  std::map<int, int> offsets;
  int cut_to = -1;  // the file ends after this many bytes
  int table_size_change = 0;

  std::string Bytes() const {
    std::string table;
    std::vector<int> at(static_cast<size_t>(string_count), -1);
    for (const auto& [index, text] : strings) {
      at[static_cast<size_t>(index)] = static_cast<int>(table.size());
      table += text;
      table.push_back('\0');
    }
    for (const auto& [index, offset] : offsets) at[static_cast<size_t>(index)] = offset;
    std::string out;
    PutShort(&out, magic);
    PutShort(&out, static_cast<int>(names.size()) + 1);
    PutShort(&out, booleans);
    PutShort(&out, numbers);
    PutShort(&out, string_count);
    PutShort(&out, static_cast<int>(table.size()) + table_size_change);
    out += names;
    out.push_back('\0');
    out.append(static_cast<size_t>(booleans), '\1');
    if (out.size() % 2 != 0) out.push_back('\0');
    out.append(static_cast<size_t>(std::max(numbers, 0)) * (magic == kWide ? 4 : 2), '\xff');
    for (int offset : at) PutShort(&out, offset);
    out += table;
    if (cut_to >= 0) out.resize(static_cast<size_t>(cut_to));
    return out;
  }
};

constexpr int kBackspace = 55, kDelete = 59, kF1 = 66, kF10 = 67, kHome = 76, kLeft = 79, kF11 = 216, kBackTab = 148;

Entry With(std::map<int, std::string> strings) {
  Entry entry;
  entry.strings = std::move(strings);
  return entry;
}

int ReadFromString(void* context, uint32_t offset, uint8_t* out, int length) {
  const std::string& bytes = *static_cast<const std::string*>(context);
  if (offset >= bytes.size()) return 0;
  size_t count = std::min(bytes.size() - offset, static_cast<size_t>(length));
  std::memcpy(out, bytes.data() + offset, count);
  return static_cast<int>(count);
}

TEST(TerminfoEntries, TheReaderTakesOnlyWhatTheEntryHolds) {
  struct Case {
    const char* name;
    std::string bytes;
    bool entry;
    Rows expected;
  };
  auto wide = With({{kF1, "\x1b[M"}});
  wide.magic = kWide;
  auto odd = With({{kF1, "\x1b[M"}});
  odd.names = "vx";  // three bytes of names, no flag: the numbers begin a byte later
  odd.booleans = 0;
  auto absent = With({{kF1, "\x1b[M"}, {kF10, "\x1b[V"}, {kHome, "\x1b[H"}});
  absent.offsets = {{kF10, -1}, {kHome, -2}};
  auto beyond = With({{kF1, "\x1b[M"}, {kF10, "\x1b[V"}});
  beyond.offsets = {{kF10, 30000}};
  auto unended = With({{kF1, "\x1b[M"}, {kF10, "\x1b[V"}});
  unended.table_size_change = -1;  // F10's string runs to the table's end, its NUL outside
  auto few = With({{kF1, "\x1b[M"}, {kF11, "\x1b[W"}});
  few.string_count = 100;  // an entry of an older list: no F11 there
  few.strings.erase(kF11);
  auto cut = With({{kF1, "\x1b[M"}, {kF11, "\x1b[W"}});
  cut.cut_to = static_cast<int>(cut.Bytes().size()) - 4;
  auto bad_magic = With({{kF1, "\x1b[M"}});
  bad_magic.magic = 0433;
  auto negative = With({{kF1, "\x1b[M"}});
  negative.numbers = -4;
  const Case kCases[] = {
      {"the legacy format", With({{kF1, "\x1b[M"}, {kBackTab, "\x1b\t"}}).Bytes(), true,
       {{"\x1b[M", 59}, {"\x1b\t", 15}}},
      {"32-bit numbers", wide.Bytes(), true, {{"\x1b[M", 59}}},
      {"an odd length before the numbers", odd.Bytes(), true, {{"\x1b[M", 59}}},
      {"DEL is Delete where Backspace is ^H", With({{kDelete, "\x7f"}, {kBackspace, "\b"}}).Bytes(), true,
       {{"\x7f", 83}}},
      {"DEL is no Delete where Backspace sends it too", With({{kDelete, "\x7f"}, {kBackspace, "\x7f"}}).Bytes(),
       true, {}},
      {"a key that is a control character stays that character", With({{kLeft, "\b"}, {kF1, "\x1b"}}).Bytes(), true,
       {}},
      {"absent and cancelled strings", absent.Bytes(), true, {{"\x1b[M", 59}}},
      {"an offset beyond the table", beyond.Bytes(), true, {{"\x1b[M", 59}}},
      {"a string that does not end within the table", unended.Bytes(), true, {{"\x1b[M", 59}}},
      {"16 bytes are a key, 17 are too long for one",
       With({{kF1, "\x1b[" + std::string(14, '1')}, {kF10, "\x1b[" + std::string(15, '1')}}).Bytes(), true,
       {{"\x1b[" + std::string(14, '1'), 59}}},
      {"one string for two keys: the first keeps it", With({{kHome, "\x1b[H"}, {kF1, "\x1b[H"}}).Bytes(), true,
       {{"\x1b[H", 59}}},
      {"fewer strings than the keys' places", few.Bytes(), true, {{"\x1b[M", 59}}},
      {"a file cut short", cut.Bytes(), true, {{"\x1b[M", 59}}},
      {"another magic number", bad_magic.Bytes(), false, {}},
      {"a negative count", negative.Bytes(), false, {}},
      {"a header cut short", std::string("\x1a\x01\x10\x00", 4), false, {}},
      {"nothing", "", false, {}},
  };
  for (const Case& c : kCases) {
    keys::TerminalKeys table;
    table.count = 5;  // whatever it held before
    std::string bytes = c.bytes;
    EXPECT_EQ(terminfo::ReadKeys(ReadFromString, &bytes, &table), c.entry) << c.name;
    EXPECT_EQ(RowsOf(table), c.expected) << c.name;
  }
}

}  // namespace
