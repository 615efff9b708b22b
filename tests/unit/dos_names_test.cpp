// DOS names on a case-sensitive file system: separators, case, devices.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "devices/dos_names.h"
#include "tests/support/files.h"

namespace {

using dos_names::Device;

// Each test runs inside a fresh temporary directory holding a few files of mixed case, and gives
// dos_names DOS spellings of their names. SetUp remembers the old working directory before it
// moves into the new one, and TearDown moves back. The working directory belongs to the whole
// process, so relative names in the tests mean the files made here only between those two calls.
// Resolve is checked for paths, devices and standard streams, NameSameFile for links and
// spellings.
class DosNames : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = vxtest::MakeTemporaryDirectory();
    ASSERT_FALSE(directory_.empty());
    // The old directory has to be read before chdir, since TearDown has no other record of it.
    ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
    ASSERT_EQ(chdir(directory_.c_str()), 0);
    mkdir("SUB", 0755);
    // This directory gets two files whose names differ in case alone, so a test can tell an exact
    // match from a match found by ignoring case.
    mkdir("dup", 0755);
    vxtest::WriteFile("Menu.VXC", "x");
    vxtest::WriteFile("SUB/Inner.txt", "x");
    vxtest::WriteFile("dup/abc", "x");
    vxtest::WriteFile("dup/ABC", "x");
  }
  void TearDown() override { ASSERT_EQ(chdir(previous_), 0); }

  std::string directory_;
  char previous_[4096];
};

TEST_F(DosNames, ResolvesSeparatorsAndLetterCase) {
  struct Case {
    std::string name;
    std::string path;
  };
  // Parts that exist take the spelling on disk and parts that don't keep the caller's, so
  // "sub\missing.txt" becomes "SUB/missing.txt". An exact match wins: "dup\abc" stays "dup/abc",
  // while "dup\Abc" matches neither file exactly and gives "dup/ABC". In the last case the name
  // ends at the NUL, and the length 13 is 8 + 1 + 4 bytes.
  const Case cases[] = {
      {"Menu.VXC", "Menu.VXC"},           {"menu.vxc", "Menu.VXC"},
      {"MENU.VXC", "Menu.VXC"},           {"sub\\inner.TXT", "SUB/Inner.txt"},
      {"sub/INNER.txt", "SUB/Inner.txt"}, {"sub\\missing.txt", "SUB/missing.txt"},
      {"new.txt", "new.txt"},             {"missing\\x.txt", "missing/x.txt"},
      {"dup\\Abc", "dup/ABC"},            {"dup\\abc", "dup/abc"},
      {".\\MENU.vxc", "./Menu.VXC"},      {"SUB\\..\\menu.vxc", "SUB/../Menu.VXC"},
      {std::string("menu.vxc\0junk", 13), "Menu.VXC"},
  };
  for (const Case& c : cases) {
    dos_names::ResolvedName resolved = dos_names::Resolve(c.name);
    EXPECT_EQ(std::string(resolved.path), c.path) << c.name;
    EXPECT_EQ(resolved.device, Device::kNone) << c.name;
    EXPECT_FALSE(resolved.standard_stream) << c.name;
  }
  dos_names::ResolvedName absolute = dos_names::Resolve(directory_ + "\\menu.VXC");
  EXPECT_EQ(std::string(absolute.path), directory_ + "/Menu.VXC");
}

TEST_F(DosNames, DevicesInAnyCaseExtensionAndDirectory) {
  struct Case {
    const char* name;
    Device device;
  };
  // The directory and the extension play no part, so "x\nul.dat" is the null device although no
  // directory x exists. The rest has to match whole: "CONSOLE" and "ACON" are ordinary names.
  const Case cases[] = {
      {"CON", Device::kConsole},     {"con.txt", Device::kConsole}, {"SUB\\Con", Device::kConsole},
      {"NUL", Device::kNull},        {"x\\nul.dat", Device::kNull}, {"PRN", Device::kPrinter},
      {"lpt1", Device::kPrinter},    {"LPT1.OUT", Device::kPrinter}, {"LPT2", Device::kNone},
      {"CONSOLE", Device::kNone},    {"ACON", Device::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(dos_names::Resolve(c.name).device, c.device) << c.name;
  EXPECT_TRUE(dos_names::Resolve("").standard_stream);
  // A name that starts with a NUL counts as empty. The explicit length keeps the constructor from
  // stopping at that NUL.
  EXPECT_TRUE(dos_names::Resolve(std::string("\0x", 2)).standard_stream);
}

TEST_F(DosNames, SameFileThroughLinksAndLetterCase) {
  ASSERT_EQ(link("Menu.VXC", "HARD.VXC"), 0);
  ASSERT_EQ(symlink("SUB/Inner.txt", "soft.txt"), 0);
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // A name compared with itself is still false when no file is behind it: missing files, devices
  // and the empty name are never the same file.
  const Case cases[] = {
      {"Menu.VXC", "MENU.VXC", true},      {"menu.vxc", "hard.vxc", true},
      {"SOFT.TXT", "sub\\inner.txt", true}, {".\\Menu.VXC", "SUB\\..\\menu.vxc", true},
      {"dup\\abc", "dup\\ABC", false},      {"Menu.VXC", "SUB\\Inner.txt", false},
      {"missing", "missing", false},       {"CON", "CON", false},
      {"NUL", "nul.txt", false},           {"", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(dos_names::NameSameFile(c.a, c.b), c.same) << c.a << " " << c.b;
}

}  // namespace
