// A compiled terminfo entry read for its keys: the header, the string
// offsets of the key capabilities, their strings; every read bound-checked.
#include "text/terminfo.h"

namespace terminfo {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kDel = 0x7F;

// The header's magic numbers: 16-bit numbers (octal 0432) or 32-bit (01036).
constexpr int kLegacyMagic = 0432;
constexpr int kWideMagic = 01036;
constexpr uint32_t kHeaderSize = 12;

// Each key capability by its place among the string capabilities, in the
// order of X/Open Curses' <term.h>.
struct KeyCapability {
  uint16_t index;
  uint8_t scan_code;
};

constexpr int kBackspaceIndex = 55;  // kbs
constexpr int kDeleteIndex = 59;     // kdch1

constexpr KeyCapability kKeyCapabilities[] = {
    {66, keys::kF1},        {68, keys::kF2},     {69, keys::kF3},      {70, keys::kF4},    // kf1-kf4
    {71, keys::kF5},        {72, keys::kF6},     {73, keys::kF7},      {74, keys::kF8},    // kf5-kf8
    {75, keys::kF9},        {67, keys::kF10},    {216, keys::kF11},    {217, keys::kF12},  // kf9-kf12
    {76, keys::kHome},      {87, keys::kUp},     {82, keys::kPageUp},  {79, keys::kLeft},  // khome kcuu1 kpp kcub1
    {83, keys::kRight},     {164, keys::kEnd},   {61, keys::kDown},    {81, keys::kPageDown},  // kcuf1 kend kcud1 knp
    {77, keys::kInsert},    {kDeleteIndex, keys::kDelete}, {148, keys::kShiftTab},         // kich1 kdch1 kcbt
};
static_assert(sizeof kKeyCapabilities / sizeof kKeyCapabilities[0] <= keys::TerminalKeys::kCapacity);

int Short(const uint8_t* bytes) { return static_cast<int16_t>(bytes[0] | bytes[1] << 8); }

struct Layout {
  uint32_t offsets;       // where the string offsets begin
  uint32_t string_count;  // how many there are
  uint32_t table;         // where the string table begins
  uint32_t table_size;
};

bool ReadLayout(ReadAt read, void* context, Layout* layout) {
  uint8_t header[kHeaderSize];
  if (read(context, 0, header, kHeaderSize) != static_cast<int>(kHeaderSize)) return false;
  int magic = Short(header);
  if (magic != kLegacyMagic && magic != kWideMagic) return false;
  int names = Short(header + 2);
  int booleans = Short(header + 4);
  int numbers = Short(header + 6);
  int strings = Short(header + 8);
  int table_size = Short(header + 10);
  if (names < 0 || booleans < 0 || numbers < 0 || strings < 0 || table_size < 0) return false;
  uint32_t at = kHeaderSize + static_cast<uint32_t>(names) + static_cast<uint32_t>(booleans);
  at += at % 2;  // the numbers begin on an even byte
  at += static_cast<uint32_t>(numbers) * (magic == kWideMagic ? 4 : 2);
  layout->offsets = at;
  layout->string_count = static_cast<uint32_t>(strings);
  layout->table = at + static_cast<uint32_t>(strings) * 2;
  layout->table_size = static_cast<uint32_t>(table_size);
  return layout->table <= kLargestEntry;
}

// The string of capability `index`, if the entry has one short enough to be
// a key: its length, else 0.
int ReadString(ReadAt read, void* context, const Layout& layout, uint32_t index,
               uint8_t (&out)[keys::TerminalKeys::kLongest + 1]) {
  if (index >= layout.string_count) return 0;
  uint8_t offset_bytes[2];
  if (read(context, layout.offsets + index * 2, offset_bytes, 2) != 2) return 0;
  int offset = Short(offset_bytes);  // -1 absent, -2 cancelled
  if (offset < 0 || static_cast<uint32_t>(offset) >= layout.table_size) return 0;
  uint32_t room = layout.table_size - static_cast<uint32_t>(offset);
  int wanted = room < sizeof out ? static_cast<int>(room) : static_cast<int>(sizeof out);
  int count = read(context, layout.table + static_cast<uint32_t>(offset), out, wanted);
  if (count < 0 || count > wanted) return 0;
  for (int i = 0; i < count; ++i) {
    if (out[i] == 0) return i;
  }
  return 0;  // no end within the table, or too long for a key
}

bool SameBytes(const keys::TerminalKeys::Row& row, const uint8_t* bytes, int length) {
  if (row.length != length) return false;
  for (int i = 0; i < length; ++i) {
    if (row.bytes[i] != bytes[i]) return false;
  }
  return true;
}

}  // namespace

bool ReadKeys(ReadAt read, void* context, keys::TerminalKeys* out) {
  out->count = 0;
  Layout layout;
  if (!ReadLayout(read, context, &layout)) return false;
  uint8_t text[keys::TerminalKeys::kLongest + 1];
  bool backspace_is_del = ReadString(read, context, layout, kBackspaceIndex, text) == 1 && text[0] == kDel;
  for (const KeyCapability& capability : kKeyCapabilities) {
    int length = ReadString(read, context, layout, capability.index, text);
    // Keys that send a control character are that character: Backspace,
    // Tab and Enter must keep their meaning.
    bool escape = length >= 2 && text[0] == kEsc;
    bool del = length == 1 && text[0] == kDel && capability.index == kDeleteIndex && !backspace_is_del;
    if (!escape && !del) continue;
    bool taken = false;
    for (int i = 0; i < out->count; ++i) taken = taken || SameBytes(out->rows[i], text, length);
    if (taken) continue;
    keys::TerminalKeys::Row& row = out->rows[out->count++];
    row.length = static_cast<uint8_t>(length);
    for (int i = 0; i < length; ++i) row.bytes[i] = text[i];
    row.scan_code = capability.scan_code;
  }
  return true;
}

}  // namespace terminfo
