// The terminal's character set by default: UTF-8, out and in. The test is the
// terminal, so it sees every byte. (A code-page-437 terminal is tried on tmux.)
#include <gtest/gtest.h>

#include <string>

#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/pty.h"

namespace {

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
