// --help and --version, given as the only argument, of every program: the
// whole text on standard output is the golden one, nothing else is written
// and the exit code is 0.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/files.h"
#include "tests/support/golden.h"
#include "tests/support/script_run.h"

namespace {

TEST(Options, HelpAndVersionOfEveryProgram) {
  for (const char* program : {"veltrax", "vxsplit", "vxconv", "vxcheck"}) {
    for (const char* option : {"help", "version"}) {
      std::string label = std::string(program) + " --" + option;
      std::string expected = vxtest::ReadFile(vxtest::GoldenPath("options/" + std::string(program) + "." + option));
      ASSERT_FALSE(expected.empty()) << label << ": no golden text";
      vxtest::RunResult result = vxtest::ScriptRun().Program(program).Arguments({std::string("--") + option}).Run();
      EXPECT_EQ(result.exit_code, 0) << label;
      EXPECT_EQ(result.standard_output, expected) << label;
      EXPECT_EQ(result.standard_error, "") << label;
      EXPECT_FALSE(result.has_screen) << label << ": the option is answered before the screen is made";
      EXPECT_EQ(vxtest::Listing(result.directory), std::set<std::string>{}) << label << ": no file is written";
    }
  }
}

}  // namespace
