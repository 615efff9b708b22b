// The golden screens of tests/golden/screens: each folder's scripts run with
// its arguments and keys, and the screen dump, cursor included, is its
// expected.dump.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/golden.h"
#include "tests/support/screen_check.h"

namespace {

TEST(GoldenScreens, EachRunLeavesItsExpectedDump) {
  std::vector<std::string> names = vxtest::GoldenScreenNames();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    vxtest::GoldenScreen golden;
    ASSERT_TRUE(vxtest::LoadGoldenScreen(name, &golden)) << name << ": an incomplete golden folder";
    vxtest::RunResult result = golden.ToRun().Run();
    ASSERT_TRUE(result.has_screen) << name;
    EXPECT_EQ(result.exit_code, 0) << name;
    EXPECT_EQ(vxtest::CompareScreens(result.screen, golden.expected), "") << name;
  }
}

}  // namespace
