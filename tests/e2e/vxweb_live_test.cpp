// vxweb --live as a user runs it: the folder packed into the page, the page's
// name, and every refusal with its message and exit code. What the page then
// does in a browser is web/test/live_test.mjs's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {

using Files = std::map<std::string, std::string>;

const std::string kUsage = "Usage: vxweb --live FOLDER SCRIPT [COLOUR [ANY]] [--embed] [-o PAGE.html]\n";
constexpr size_t kLimit = 2 * 1024 * 1024;

vxtest::RunResult Live(const Files& files, const std::vector<std::string>& words,
                       const std::vector<std::string>& environment = {}) {
  vxtest::ProgramRun run;
  run.program = "vxweb";
  run.files = files;
  run.arguments = {"--live"};
  run.arguments.insert(run.arguments.end(), words.begin(), words.end());
  run.environment = environment;
  return vxtest::Run(run);
}

// The show's JSON as the page holds it.
std::string ShowIn(const std::string& page) {
  const std::string open = "<script type=\"application/json\" id=\"veltrax-show\">";
  size_t start = page.find(open);
  if (start == std::string::npos) return "";
  start += open.size();
  return page.substr(start, page.find("</script>", start) - start);
}

TEST(VxwebLive, PacksEveryFileOfTheFolderAndNamesThePage) {
  const struct {
    const char* name;
    std::vector<std::string> words;
    const char* page;
    const char* arguments;  // as the page hands them to the interpreter
    const char* mode = "page";  // "embed": made for another site's frame
  } kCases[] = {
      {"the script's name in small letters", {"show", "hello"}, "hello.html", "[\"hello\"]"},
      {"--embed: a page for a frame", {"show", "--embed", "hello"}, "hello.html", "[\"hello\"]", "embed"},
      {"its extension left off", {"show", "HELLO.VXC", "14", "X"}, "hello.html", "[\"HELLO.VXC\",\"14\",\"X\"]"},
      {"-o before the folder", {"-o", "site.html", "show", "HELLO"}, "site.html", "[\"HELLO\"]"},
      {"no script: the interpreter asks", {"show", ""}, "veltrax.html", "[\"\"]"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    vxtest::RunResult result = Live({{"show/HELLO.VXC", "#Hi#"}, {"show/sub/NOTE.TXT", "a note"}, {"show/empty/.keep", ""}},
                                    c.words);
    EXPECT_EQ(result.exit_code, 0) << result.standard_error;
    EXPECT_EQ(result.standard_error, "");
    ASSERT_TRUE(result.HasFile(c.page));
    std::string page = result.File(c.page);
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find(std::string("<body data-state=\"running\" data-mode=\"") + c.mode + "\">"), std::string::npos);
    std::string show = ShowIn(page);
    EXPECT_NE(show.find(std::string("\"arguments\":") + c.arguments), std::string::npos) << show.substr(0, 80);
    EXPECT_NE(show.find("\"HELLO.VXC\":\"I0hpIw==\""), std::string::npos);  // "#Hi#"
    EXPECT_NE(show.find("\"sub/NOTE.TXT\":\"YSBub3Rl\""), std::string::npos);
    EXPECT_NE(show.find("\"folders\":[\"empty\",\"sub\"]"), std::string::npos);
    // Nothing in the page is fetched: no src, no href, no address.
    EXPECT_EQ(page.find(" src="), std::string::npos);
    EXPECT_EQ(page.find("http"), std::string::npos);
  }
}

TEST(VxwebLive, LeavesOutItselfAndWhatIsNoRegularFile) {
  vxtest::RunResult itself = Live({{"show/A.VXC", "#A#"}, {"show/index.html", "an old page"}},
                                  {"show", "A", "-o", "show/index.html"});
  ASSERT_EQ(itself.exit_code, 0) << itself.standard_error;
  EXPECT_EQ(ShowIn(itself.File("show/index.html")).find("index.html"), std::string::npos);

  // A link could lead anywhere on the machine: it stays out, and is named.
  vxtest::ProgramRun run;
  run.program = "/bin/sh";
  run.arguments = {"-c", "ln -s ../secret show/LINK.TXT && exec \"$0\" --live show A -o page.html",
                   VELTRAX_BIN_DIR "/vxweb"};
  run.files = {{"show/A.VXC", "#A#"}, {"secret", "not for the page"}};
  vxtest::RunResult linked = vxtest::Run(run);
  EXPECT_EQ(linked.exit_code, 0);
  EXPECT_EQ(linked.standard_error, "vxweb: show/LINK.TXT: not a regular file: left out of the page\n");
  EXPECT_EQ(ShowIn(linked.File("page.html")).find("LINK.TXT"), std::string::npos);
}

TEST(VxwebLive, RefusesAndSaysWhy) {
  const std::string at_limit(kLimit - 3, 'x');
  const struct {
    const char* name;
    Files files;
    std::vector<std::string> words;
    std::vector<std::string> environment;
    int exit_code;
    std::string message;
  } kCases[] = {
      {"no folder", {}, {}, {}, 2, "vxweb: no folder given\n" + kUsage},
      {"no script", {{"show/A.VXC", ""}}, {"show"}, {}, 2, "vxweb: no script given\n" + kUsage},
      {"more words than veltrax takes", {{"show/A.VXC", ""}}, {"show", "A", "7", "X", "Y"}, {}, 2,
       "vxweb: more words than SCRIPT COLOUR ANY\n" + kUsage},
      {"an unknown option", {}, {"-x", "show", "A"}, {}, 2, "vxweb: unknown option -x\n" + kUsage},
      {"a missing folder", {}, {"gone", "A"}, {}, 1, "vxweb: gone: No such file or directory\n"},
      {"a file for a folder", {{"A.VXC", ""}}, {"A.VXC", "A"}, {}, 1, "vxweb: A.VXC: not a folder\n"},
      {"a missing script", {{"show/A.VXC", ""}}, {"show", "NOPE"}, {}, 1, "vxweb: show: no script NOPE in the folder\n"},
      {"one byte over the limit", {{"show/A.VXC", "#A#"}, {"show/BIG", at_limit + "x"}}, {"show", "A"}, {}, 1,
       "vxweb: show: the folder holds more than 2 MiB of files, more than a page can carry\n"},
      {"a missing font", {{"show/A.VXC", ""}}, {"show", "A"}, {"VELTRAX_FONT=/nonexistent.psf"}, 1,
       "vxweb: /nonexistent.psf: "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    vxtest::RunResult result = Live(c.files, c.words, c.environment);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(result.standard_error.substr(0, c.message.size()), c.message);
    EXPECT_EQ(result.standard_output, "");
    EXPECT_FALSE(result.HasFile("a.html"));
  }
  // At the limit the folder is packed.
  vxtest::RunResult full = Live({{"show/A.VXC", "#A#"}, {"show/BIG", at_limit}}, {"show", "A"});
  EXPECT_EQ(full.exit_code, 0) << full.standard_error;
  EXPECT_TRUE(full.HasFile("a.html"));
}

}  // namespace
