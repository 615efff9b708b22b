// The terminal's character set: UTF-8 by default, code-page-437 bytes when the
// locale or a setting says the terminal takes them; keys are read in the same
// set. The test is the terminal, so it sees every byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/pty.h"

namespace {

// Every byte but the marks of literal text, between two markers.
std::string EveryCharacter() {
  std::string bytes;
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == '#' || byte == '^' || byte == 7 || byte == 8 || byte == 10 || byte == 13 || byte == 26) continue;
    bytes += static_cast<char>(byte);
  }
  return bytes;
}

TEST(Charset, ACodePage437TerminalGetsTheBytesAndTypesThem) {
  struct Case {
    const char* name;
    std::vector<std::string> environment;
  };
  const Case kCases[] = {
      {"the locale's character set", {"LANG=en_US.IBM437", "LC_ALL=", "LC_CTYPE="}},
      {"the setting", {"VELTRAX_TERMINAL_CHARSET=cp437", "LANG=C.UTF-8"}},
  };
  for (const Case& c : kCases) {
    std::string directory = vxtest::MakeTemporaryDirectory();
    vxtest::WriteFile(directory + "/DEMO.VXC",
                      "~CLEAR~#START:" + EveryCharacter() + ":END#~GET A~~OPEN TYPED~~APPEND A~");
    vxtest::PtyProgram program(directory, {"veltrax", "DEMO", "7", "X"}, c.environment);
    ASSERT_TRUE(program.WaitForOutput(":END", 5000)) << c.name;
    std::string shown = program.Output();
    size_t start = shown.find("START:") + 6;
    std::string between = shown.substr(start, shown.rfind(":END") - start);
    std::string expected;
    for (char byte : EveryCharacter()) {
      uint8_t code = static_cast<uint8_t>(byte);
      expected += code < 0x20 || code == 0x7F ? '.' : byte;  // a control byte would act, not show
    }
    // The bytes of the three rows they fill, the control sequences between them left out.
    std::string glyphs;
    for (size_t i = 0; i < between.size(); ++i) {
      if (between[i] != '\x1b') {
        glyphs += between[i];
        continue;
      }
      while (++i < between.size() && !(between[i] >= 0x40 && between[i] <= 0x7E && between[i] != '[')) {
      }
    }
    EXPECT_EQ(glyphs, expected) << c.name;
    // é and £ as a code-page-437 keyboard sends them.
    program.Send("\x82\x9c\r");
    EXPECT_EQ(program.WaitForExit(), 0) << c.name;
    EXPECT_EQ(vxtest::ReadFile(directory + "/TYPED"), "\x82\x9c\r\n") << c.name;
  }
}

TEST(Charset, AUtf8TerminalGetsTheGlyphsInUtf8) {
  std::string directory = vxtest::MakeTemporaryDirectory();
  vxtest::WriteFile(directory + "/DEMO.VXC", "~CLEAR~#\xc9\xcd\xbb caf\x82 \x01#~GET A~~OPEN TYPED~~APPEND A~");
  vxtest::PtyProgram program(directory, {"veltrax", "DEMO", "7", "X"}, {"LANG=C.UTF-8", "LC_ALL="});
  ASSERT_TRUE(program.WaitForOutput("\xe2\x98\xba", 5000));
  EXPECT_NE(program.Output().find("╔═╗ café ☺"), std::string::npos);
  program.Send("\xc3\xa9\r");
  EXPECT_EQ(program.WaitForExit(), 0);
  EXPECT_EQ(vxtest::ReadFile(directory + "/TYPED"), "\x82\r\n");
}

}  // namespace
