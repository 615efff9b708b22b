// The linked-scripts reader fed bytes, the script file names it leads to, and
// which of those names a script may be written under.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "splitter/entry_reader.h"

namespace {

using splitter::NameVerdict;
using splitter::Phase;
using splitter::Step;

// Byte strings go through the linked-scripts reader one byte at a time, and the entries and the
// way the input ran out are compared with what is expected. Split drives the reader and turns its
// steps into a Trace. The other tests call two functions that need no reader: ScriptFileName makes
// a file name from an entry name, and JudgeScriptName decides whether a name may be written.
struct Entry {
  std::string name;
  std::string body;
  bool operator==(const Entry& other) const { return name == other.name && body == other.body; }
};

// GoogleTest finds this operator through the argument's type and uses it to print entries when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const Entry& entry) {
  return out << "{\"" << entry.name << "\", \"" << entry.body << "\"}";
}

// How the bytes ran out: a Ctrl-Z where filler was expected, or the physical
// end in one of the three phases.
enum class Ending { kCtrlZ, kInFiller, kInName, kInBody };

// The defaults describe input of no bytes at all: no entries, still in filler.
struct Trace {
  std::vector<Entry> entries;  // every finished entry, then an unfinished one
  Ending ending = Ending::kInFiller;
  size_t bytes_read = 0;
};

// Feeds bytes until they run out or the reader reports a Ctrl-Z in filler. Names are taken from
// the reader when they are complete, while bodies are collected here, since the reader hands those
// on byte by byte.
Trace Split(const std::string& bytes) {
  splitter::EntryReader reader;
  Trace trace;
  for (char byte : bytes) {
    // Counted before the byte is fed, so the Ctrl-Z that ends a run is included in the total.
    ++trace.bytes_read;
    switch (splitter::Feed(reader, static_cast<uint8_t>(byte))) {
      case Step::kSkip:
        break;
      case Step::kEndOfRun:
        trace.ending = Ending::kCtrlZ;
        return trace;
      case Step::kNameDone:
        // The entry is added with an empty body as soon as its name ends. Body bytes come only
        // after a name, so back() below has an entry to append to, and an entry without body bytes
        // is still listed.
        trace.entries.push_back({std::string(reader.name.View()), ""});
        break;
      case Step::kBodyByte:
        trace.entries.back().body += byte;
        break;
      case Step::kBodyDone:
        break;
    }
  }
  // A name cut off by the end of the input never reached kNameDone, so it's added here. A body cut
  // off needs no such step: its entry is already in the list with the bytes read so far.
  if (reader.phase == Phase::kName) trace.entries.push_back({std::string(reader.name.View()), ""});
  trace.ending = reader.phase == Phase::kFiller ? Ending::kInFiller
                 : reader.phase == Phase::kName ? Ending::kInName
                                                : Ending::kInBody;
  return trace;
}

// The length is passed in because a NUL inside the text would otherwise end the string early.
std::string Bytes(const char* text, size_t length) { return std::string(text, length); }

TEST(EntryReader, FillerNamesAndBodies) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Entry> entries;
    Ending ending;
  };
  const std::string long_name(300, 'n');
  // What a byte means depends on the phase. In filler only "%" and Ctrl-Z matter, in a name only
  // "%", in a body only "|". So "%A%50% off, %B%|" is one entry whose body holds three percent
  // signs, and "|" between entries is skipped like other filler.
  const Case cases[] = {
      {"an entry laid out on lines", "%MENU%\r\n~CLEAR~ #Hello#\r\n|\r\n",
       {{"MENU", "\r\n~CLEAR~ #Hello#\r\n"}}, Ending::kInFiller},
      {"filler before, between and after", "head\r\n%A%a|\r\nmid|dle\r\n%B%b|tail",
       {{"A", "a"}, {"B", "b"}}, Ending::kInFiller},
      {"an empty name and an empty body", "%%|", {{"", ""}}, Ending::kInFiller},
      {"a body keeps its name marks", "%A%50% off, %B%|", {{"A", "50% off, %B%"}}, Ending::kInFiller},
      {"a name keeps end marks, line ends and Ctrl-Z", "%A|B\r\n\x1a%x|", {{"A|B\r\n\x1a", "x"}},
       Ending::kInFiller},
      {"a body keeps Ctrl-Z, CR, LF and NUL", Bytes("%A%x\x1a\r\n\0y|", 10), {{"A", Bytes("x\x1a\r\n\0y", 6)}},
       Ending::kInFiller},
      {"a Ctrl-Z in filler ends the run", "%A%x|\r\n\x1a%B%y|", {{"A", "x"}}, Ending::kCtrlZ},
      {"a Ctrl-Z before everything", "\x1a%A%x|", {}, Ending::kCtrlZ},
      {"no name mark at all", "text | without entries\r\n", {}, Ending::kInFiller},
      {"the end inside a name", "%A%x|%BROK", {{"A", "x"}, {"BROK", ""}}, Ending::kInName},
      {"the end right after a name mark", "%", {{"", ""}}, Ending::kInName},
      {"the end inside a body", "%A%xyz", {{"A", "xyz"}}, Ending::kInBody},
      {"the end right after a name", "%A%", {{"A", ""}}, Ending::kInBody},
      {"a name beyond 255 bytes keeps its first 255", "%" + long_name + "%b|", {{long_name.substr(0, 255), "b"}},
       Ending::kInFiller},
      {"two entries of one name", "%X%first|%X%second|", {{"X", "first"}, {"X", "second"}}, Ending::kInFiller},
  };
  for (const Case& c : cases) {
    Trace trace = Split(c.bytes);
    EXPECT_EQ(trace.entries, c.entries) << c.name;
    EXPECT_EQ(trace.ending, c.ending) << c.name;
  }
}

TEST(EntryReader, NothingAfterAFillerCtrlZIsRead) {
  // The eight bytes are "%A%x|", "ab" and the Ctrl-Z. The complete entry B after it must not be
  // touched.
  Trace trace = Split("%A%x|ab\x1a%B%y|");
  EXPECT_EQ(trace.ending, Ending::kCtrlZ);
  EXPECT_EQ(trace.bytes_read, 8u);
}

TEST(EntryReader, ScriptFileNames) {
  struct Case {
    std::string entry_name;
    std::string file_name;
  };
  // ".VXC" is added when the part after the last separator has no dot, and a lone trailing dot is
  // enough to prevent it. The result holds at most 255 bytes: 251 letters plus 4 fit exactly, 252
  // lose the final "C", and 255 leave no room for any of the extension.
  const Case cases[] = {
      {"menu", "MENU.VXC"},
      {"menu.txt", "MENU.TXT"},
      {"Menu.", "MENU."},
      {"", ".VXC"},
      {"SUB\\menu", "SUB\\MENU.VXC"},
      {"..\\MENU", "..\\MENU.VXC"},  // the dots of a folder do not keep the extension away
      {"a|b", "A|B.VXC"},
      {"\xe9t\xe9 z", "\xe9T\xe9 Z.VXC"},  // only "a" to "z" change
      {std::string(251, 'a'), std::string(251, 'A') + ".VXC"},
      {std::string(252, 'a'), std::string(252, 'A') + ".VX"},  // cut to 255 again
      {std::string(255, 'a'), std::string(255, 'A')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(splitter::ScriptFileName(c.entry_name).View()), c.file_name) << c.entry_name;
  }
}

TEST(EntryReader, OnlyNamesInTheCurrentDirectoryAndBelowAreWritten) {
  struct Case {
    std::string name;
    NameVerdict verdict;
  };
  // Only a whole path part of exactly two dots counts as the parent, so "..X", "X..\Y" and "...\X"
  // pass, while "SUB\..\X.VXC" is refused even though it leads back to the current directory. A
  // leading separator is judged first: "\..\X" is absolute, not a parent directory. Whatever
  // follows a NUL is ignored, which makes a name starting with one no name.
  const Case cases[] = {
      {"MENU.VXC", NameVerdict::kAccepted},
      {"SUB\\MENU.VXC", NameVerdict::kAccepted},
      {"SUB/DEEP\\X.VXC", NameVerdict::kAccepted},
      {".\\X.VXC", NameVerdict::kAccepted},
      {"...\\X", NameVerdict::kAccepted},
      {"..X", NameVerdict::kAccepted},
      {"X..\\Y", NameVerdict::kAccepted},
      {"C:\\X.VXC", NameVerdict::kAccepted},  // a directory named "C:"
      {"CONSOLE.VXC", NameVerdict::kAccepted},
      {Bytes("A\0..\\X", 6), NameVerdict::kAccepted},  // the file layer stops at the NUL
      {"..\\MENU", NameVerdict::kParentDirectory},
      {"..", NameVerdict::kParentDirectory},
      {"SUB\\..\\X.VXC", NameVerdict::kParentDirectory},
      {"SUB\\..", NameVerdict::kParentDirectory},
      {"A/../../X", NameVerdict::kParentDirectory},
      {"\\X.VXC", NameVerdict::kAbsolute},
      {"/TMP/X.VXC", NameVerdict::kAbsolute},
      {"\\..\\X", NameVerdict::kAbsolute},
      {"CON.VXC", NameVerdict::kDevice},
      {"SUB\\LPT1.VXC", NameVerdict::kDevice},
      {"prn", NameVerdict::kDevice},
      {"NUL.TXT", NameVerdict::kDevice},
      {Bytes("\0X.VXC", 6), NameVerdict::kNoName},
      {"", NameVerdict::kNoName},
  };
  for (const Case& c : cases) EXPECT_EQ(splitter::JudgeScriptName(c.name), c.verdict) << c.name;
}

}  // namespace
