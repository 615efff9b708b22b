// Which entries of the command table hold for a token, in table order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/command_table.h"

namespace {

std::vector<int> Matches(const std::string& token) {
  std::vector<int> numbers;
  for (size_t i = 0; i < language::kCommandCount; ++i) {
    if (language::EntryHolds(language::kCommandTable[i], token)) numbers.push_back(static_cast<int>(i) + 1);
  }
  return numbers;
}

struct Case {
  const char* token;
  std::vector<int> entries;
};

const Case kCases[] = {
    {"~RUN EDIT.COM :X~", {1}},   {"~Run x~", {1}},           {"~run x~", {1}},
    {"~RUN~", {}},                {"~RUNX~", {}},             {"~rUN x~", {}},
    {"~DO DEMO 3~", {2}},         {"~CALL MENU~", {3}},       {"~CALLMENU~", {}},
    {"~SET A=1~", {4}},           {"~SETA=1~", {}},           {"~Set a=1~", {4}},
    {"~IF NOT A=<x>>B~", {5, 6}}, {"~If Not a=<x>>B~", {5, 6}}, {"~if not a~", {5, 6}},
    {"~If not a~", {5, 6}},       {"~if Not a~", {5, 6}},     {"~IF Not a~", {5, 6}},
    {"~iF NOT A=<x>>B~", {5}},    {"~IF A=<x>>B~", {6}},      {"~iF A=<x>>B~", {}},
    {"~GET A~", {7}},             {"~USE A~", {8}},           {"~PROGRAM Tour~", {9}},
    {"~PROGRAM~", {}},            {"~PROGRAM ~", {9}},        {"~AUTHOR Staff~", {10}},
    {"~AUTHOR~", {}},             {"~TIME~", {11}},           {"~time~", {11}},
    {"~DATE~", {12}},             {"~MORE~", {13}},           {"~More~", {13}},
    {"~MORE ~", {}},              {"~MORE!~", {}},            {"~ENTER~", {14}},
    {"~ENTERPRISE~", {14}},       {"~Enter now~", {14}},      {"~HALT~", {15}},
    {"~halt~", {15}},             {"~DOS~", {16}},            {"~DOS ~", {}},
    {"~RED~", {17}},              {"~Red~", {17}},            {"~red~", {17}},
    {"~rEd~", {}},                {"~RED ~", {}},             {"~BLUE~", {18}},
    {"~GREEN~", {19}},            {"~WHITE~", {20}},          {"~BLACK~", {21}},
    {"~CYAN~", {22}},             {"~YELLOW~", {23}},         {"~Magenta~", {24}},
    {"~CLEAR~", {25}},            {"~Clear~", {25}},          {"~clear~", {25}},
    {"~cLEAR~", {}},              {"~CLEAR ~", {}},           {"~SOUND440,250~", {26}},
    {"~SOUND~", {26}},            {"~ASCII65~", {27}},        {"~XY10,5~", {28}},
    {"~XYanything~", {28}},       {"~xY10,5~", {}},           {"~HISTORY~", {29}},
    {"~BACK~", {30}},             {"~BACKRED~", {30}},        {"~COLOR14~", {31}},
    {"~cOLOR4~", {}},             {"~BCOLOR1~", {32}},        {"~Bcolor1~", {32}},
    {"~CENTER12 <Hello>~", {33}}, {"~PAUSE1500~", {34}},      {"~OPEN REPORT.TXT~", {35}},
    {"~OPEN~", {35}},             {"~APPEND <x>~", {36}},     {"~APPEND~", {}},
    {"~PRINT N~", {37}},          {"~PRINT~", {}},            {"~~", {}},
    {"x", {}},                    {"#", {}},                  {"^", {}},
    {"@", {}},                    {"~", {}},
    // The extensions, and near misses of them that stay comments.
    {"~+KEY~", {38}},             {"~+Key~", {38}},           {"~+key~", {38}},
    {"~+kEY~", {}},               {"~+KEY ~", {}},            {"~KEY~", {}},
    {"~+ICE~", {39}},             {"~+ice~", {39}},           {"~+BLINK~", {40}},
    {"~+GLYPH13~", {41}},         {"~+glyph~", {41}},         {"~+GLYPHS~", {41}},
    {"~+ GLYPH13~", {}},          {"~+KEEP~", {42}},          {"~+KEEP 1~", {}},
    {"~+~", {}},                  {"~++KEY~", {}},            {"~+END~", {43}},
    {"~+End~", {43}},             {"~+ENDS~", {}},
};

TEST(CommandTable, EntriesThatHoldForEachToken) {
  for (const Case& c : kCases) EXPECT_EQ(Matches(c.token), c.entries) << c.token;
}

TEST(CommandTable, EveryFormSelectsItsOwnEntryOnly) {
  for (size_t i = 0; i < language::kCommandCount; ++i) {
    const language::CommandEntry& entry = language::kCommandTable[i];
    for (const char* form : entry.forms) {
      if (*form == '\0') break;
      std::string token = form;
      if (token.back() != '~') token += "x~";
      std::vector<int> matches = Matches(token);
      ASSERT_FALSE(matches.empty()) << token;
      EXPECT_EQ(matches.front(), static_cast<int>(i) + 1) << token;
      // Only an If-not token also reads as an If.
      if (matches.size() > 1) {
        EXPECT_EQ(matches, (std::vector<int>{5, 6})) << token;
      }
    }
  }
}

// The language is its 37 commands; the extensions come after them, each
// written "~+" and a word, so that no token of the language can hold one.
TEST(CommandTable, TheLanguageThenItsExtensions) {
  ASSERT_EQ(language::kLanguageCommandCount, 37u);
  ASSERT_EQ(language::kCommandCount, 37u + language::kExtensionCount);
  for (size_t i = 0; i < language::kCommandCount; ++i) {
    const language::CommandEntry& entry = language::kCommandTable[i];
    bool extension = i >= language::kLanguageCommandCount;
    EXPECT_EQ(entry.origin == language::Origin::kExtension, extension) << entry.name.text;
    EXPECT_EQ(std::string(entry.name.text).rfind("~+", 0) == 0, extension) << entry.name.text;
  }
}

}  // namespace
