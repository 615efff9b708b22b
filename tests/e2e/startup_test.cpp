// Start-up: arguments, colours, the prompt, the missing script, the
// information screen, the closing screen and the exit codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {

const std::vector<std::string> kClosingRows = {
    "Veltrax Command Script Language  (c) the Veltrax project",
    "All rights reserved by the Veltrax project",
    "Support: see the Veltrax documentation",
    "Updates: see the Veltrax project's documentation",
    "Version 7.0 beta Release 3/94",
};

std::string Centred(const std::string& text) {
  int column = (80 - static_cast<int>(text.size())) / 2;
  return std::string(static_cast<size_t>(column - 1), ' ') + text;
}

void ExpectClosingScreen(const vxtest::RunResult& result, const std::string& what) {
  ASSERT_TRUE(result.has_screen) << what;
  for (int row = 1; row <= 25; ++row) {
    std::string expected = row >= 11 && row <= 15 ? Centred(kClosingRows[static_cast<size_t>(row - 11)]) : "";
    EXPECT_EQ(result.screen.Row(row), expected) << what << ", row " << row;
  }
  EXPECT_EQ(result.screen.Attribute(40, 15), 0x07) << what;
  EXPECT_EQ(result.screen.cursor_column, 1) << what;
  EXPECT_EQ(result.screen.cursor_row, 24) << what;
}

struct ColourCase {
  std::vector<std::string> arguments;
  uint8_t attribute;
};

TEST(Startup, ColourArgument) {
  const ColourCase cases[] = {
      {{"DEMO", "14", "X"}, 0x0E},   {{"DEMO", "X", "X"}, 0x04},    {{"DEMO", "/LOAD", "10"}, 0x04},
      {{"DEMO", "10", "/LOAD"}, 0x0A}, {{"DEMO", "300", "X"}, 0x8C}, {{"DEMO", "$F", "X"}, 0x0F},
      {{"DEMO", "-1", "X"}, 0x8F},   {{"DEMO", "0", "X"}, 0x00},    {{"DEMO", "16", "X"}, 0x80},
  };
  for (const ColourCase& c : cases) {
    vxtest::ProgramRun run;
    run.files["DEMO.VXC"] = "#Hi#";
    run.arguments = c.arguments;
    vxtest::RunResult result = vxtest::Run(run);
    ASSERT_TRUE(result.has_screen) << c.arguments[1];
    EXPECT_EQ(result.screen.Row(1), "Hi") << c.arguments[1];
    EXPECT_EQ(result.screen.Attribute(1, 1), c.attribute) << c.arguments[1];
    EXPECT_EQ(result.exit_code, 0);
  }
}

TEST(Startup, ClosingScreenWithOneOrTwoArgumentsOnly) {
  for (std::vector<std::string> arguments : {std::vector<std::string>{"DEMO"}, {"DEMO", "14"}}) {
    vxtest::ProgramRun run;
    run.files["DEMO.VXC"] = "#Hi#";
    run.arguments = arguments;
    vxtest::RunResult result = vxtest::Run(run);
    ExpectClosingScreen(result, std::to_string(arguments.size()) + " arguments");
    EXPECT_EQ(result.exit_code, 0);
  }
  vxtest::ProgramRun run;
  run.files["DEMO.VXC"] = "#Hi#";
  run.arguments = {"DEMO", "14", "X", "more", "words"};
  vxtest::RunResult result = vxtest::Run(run);
  ASSERT_TRUE(result.has_screen);
  EXPECT_EQ(result.screen.Text(), "Hi");
  EXPECT_EQ(result.screen.cursor_row, 24);
}

struct NameCase {
  const char* argument;
  const char* file;  // the file that exists
  bool found;
  const char* shown;  // the name in the missing message
};

TEST(Startup, ScriptNameAndDefaultExtension) {
  const std::string sixty_one(61, 'N');
  const NameCase cases[] = {
      {"DEMO", "DEMO.VXC", true, ""},
      {"demo", "DEMO.VXC", true, ""},  // letter case does not matter
      {"DEMO.TXT", "DEMO.TXT", true, ""},
      {"DEMO.", "DEMO.", true, ""},
      {"DEMO", "DEMO", false, "DEMO.VXC"},
      {"DEMO.TXT", "DEMO.TXT.VXC", false, "DEMO.TXT"},
  };
  for (const NameCase& c : cases) {
    vxtest::ProgramRun run;
    run.files[c.file] = "#Found#";
    run.arguments = {c.argument, "7", "X"};
    vxtest::RunResult result = vxtest::Run(run);
    ASSERT_TRUE(result.has_screen) << c.argument;
    EXPECT_EQ(result.screen.Row(1), c.found ? "Found" : std::string("Script ") + c.shown + " Missing")
        << c.argument;
    EXPECT_EQ(result.exit_code, 0) << c.argument;
  }
  vxtest::ProgramRun run;
  run.files["sub/DEMO"] = "#Found#";
  run.directory = vxtest::MakeTemporaryDirectory();
  vxtest::WriteFile(run.directory + "/placeholder", "");
  run.arguments = {"sub\\..\\sub\\DEMO", "7", "X"};  // the only "." is in a directory part
  EXPECT_EQ(vxtest::Run(run).screen.Row(1), "Found");

  vxtest::ProgramRun long_name;
  long_name.arguments = {sixty_one, "7", "X"};
  vxtest::RunResult result = vxtest::Run(long_name);
  EXPECT_EQ(result.screen.Row(1), "Script " + sixty_one + ".VX Missing");
}

TEST(Startup, MissingScript) {
  vxtest::ProgramRun run;
  run.arguments = {"DEMO"};
  vxtest::RunResult result = vxtest::Run(run);
  ASSERT_TRUE(result.has_screen);
  EXPECT_EQ(result.screen.Text(), "Script DEMO.VXC Missing");
  EXPECT_EQ(result.screen.Attribute(1, 1), 0x0C);
  EXPECT_EQ(result.screen.Attribute(80, 25), 0x0C);  // cleared in colour 12 on black
  EXPECT_EQ(result.screen.cursor_column, 1);
  EXPECT_EQ(result.screen.cursor_row, 2);
  EXPECT_EQ(result.exit_code, 0);
}

TEST(Startup, PromptTakesATypedNameAsTyped) {
  vxtest::ProgramRun run;
  run.files["DEMO.VXC"] = "#Hi#";
  run.keys = "DEMO\r";
  vxtest::RunResult missing = vxtest::Run(run);
  ASSERT_TRUE(missing.has_screen);
  EXPECT_EQ(missing.screen.Text(), "Script DEMO Missing");

  run.files["DEMO"] = "#Hi#";
  run.keys = "DE\bEMO\r";
  vxtest::RunResult found = vxtest::Run(run);
  ExpectClosingScreen(found, "typed name");
  EXPECT_EQ(found.exit_code, 0);
}

TEST(Startup, EmptyReplyShowsTheInformationScreen) {
  vxtest::ProgramRun run;
  run.keys = "\r\r";
  vxtest::RunResult result = vxtest::Run(run);
  ASSERT_TRUE(result.has_screen);
  EXPECT_EQ(result.exit_code, 0);
  std::string expected = vxtest::ReadFile(std::string(VELTRAX_SOURCE_DIR) + "/tests/golden/information.dump");
  vxtest::Screen golden;
  ASSERT_TRUE(golden.Parse(expected));
  EXPECT_EQ(result.screen.Text(), golden.Text());
  EXPECT_EQ(result.screen.rows, golden.rows);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(result.screen.Attribute(column, row), golden.Attribute(column, row)) << column << "," << row;
    }
  }
  EXPECT_EQ(result.screen.cursor_row, golden.cursor_row);
}

TEST(Startup, ExitCodes) {
  vxtest::ProgramRun run;
  run.keys = "DE\x03";
  vxtest::RunResult broken = vxtest::Run(run);
  EXPECT_EQ(broken.exit_code, 255);
  ASSERT_TRUE(broken.has_screen);
  EXPECT_EQ(broken.screen.Row(2), "DE^C");

  run.keys = "DEMO";  // the input ends before Enter
  vxtest::RunResult ended = vxtest::Run(run);
  EXPECT_EQ(ended.exit_code, 161);
  ASSERT_TRUE(ended.has_screen);
  EXPECT_EQ(ended.screen.Row(2), "DEMORuntime error 161 at 0002:0001.");

  for (const char* option : {"--help", "--version"}) {
    vxtest::ProgramRun information;
    information.arguments = {option};
    vxtest::RunResult answered = vxtest::Run(information);
    EXPECT_EQ(answered.exit_code, 0) << option;
    EXPECT_NE(answered.standard_output.find("veltrax"), std::string::npos) << option;
  }
}

}  // namespace
