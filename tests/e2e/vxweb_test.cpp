// vxweb as a user runs it: the page it writes and where, the player it finds,
// and every refusal with its message and exit code, nothing lost on the way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {

using Files = std::map<std::string, std::string>;

const std::string kRecording =
    "{\"version\": 2, \"width\": 80, \"height\": 25, \"title\": \"A run\"}\n"
    "[0.1, \"o\", \"\\u001b[1;1HHello\"]\n[0.2, \"m\", \"Page 1 - HELLO.VXC\"]\n";

vxtest::RunResult Web(const Files& files, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment = {}) {
  vxtest::ProgramRun run;
  run.program = "vxweb";
  run.files = files;
  run.arguments = arguments;
  run.environment = environment;
  return vxtest::Run(run);
}

// The recording as the page holds it: a JSON string in its own element.
std::string RecordingIn(const std::string& page) {
  const std::string open = "<script type=\"application/json\" id=\"vx-recording\">";
  size_t start = page.find(open);
  if (start == std::string::npos) return "";
  start += open.size();
  return page.substr(start, page.find("</script>", start) - start);
}

TEST(Vxweb, AnswersHelpAndVersion) {
  vxtest::RunResult version = Web({}, {"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.standard_output, "vxweb 7.1.0 (Veltrax recordings as web pages)\n");
  vxtest::RunResult help = Web({}, {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.standard_output.rfind("Usage: vxweb RECORDING.cast [--embed] [-o PAGE.html]\n", 0), 0u);
  EXPECT_NE(help.standard_output.find("See vxweb(1)."), std::string::npos);
}

TEST(Vxweb, WritesThePageBesideTheRecordingOrWhereTold) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    const char* page;
    const char* mode = "page";  // "embed": made for another site's frame
  } kCases[] = {
      {"the recording's name with .html", {"run.cast"}, "run.html"},
      {"a name without an extension", {"run"}, "run.html"},
      {"-o after the recording", {"run.cast", "-o", "shown.html"}, "shown.html"},
      {"--output before it", {"--output", "shown.html", "run.cast"}, "shown.html"},
      {"a name after --", {"-o", "shown.html", "--", "-run.cast"}, "shown.html"},
      {"--embed: a page for a frame", {"--embed", "run.cast"}, "run.html", "embed"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    vxtest::RunResult result = Web({{"run.cast", kRecording}, {"run", kRecording}, {"-run.cast", kRecording}}, c.arguments);
    EXPECT_EQ(result.exit_code, 0) << result.standard_error;
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(result.standard_output, "");
    ASSERT_TRUE(result.HasFile(c.page));
    std::string page = result.File(c.page);
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("<title>A run</title>"), std::string::npos);
    EXPECT_NE(page.find(std::string("<body data-mode=\"") + c.mode + "\">"), std::string::npos);
    EXPECT_NE(page.find(">Page 1 - HELLO.VXC</button>"), std::string::npos);
    EXPECT_NE(page.find("poster: \"npt:0.2\","), std::string::npos);
    EXPECT_NE(page.find("AsciinemaPlayer.create"), std::string::npos);
    EXPECT_NE(RecordingIn(page).find("Page 1 - HELLO.VXC"), std::string::npos);
    // Nothing else is left in the folder: no half-written page.
    EXPECT_EQ(vxtest::Listing(result.directory).size(), 4u);
  }
}

TEST(Vxweb, WritesThePageToStandardOutput) {
  vxtest::RunResult result = Web({{"run.cast", kRecording}}, {"run.cast", "-o", "-"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.standard_output.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_FALSE(result.HasFile("run.html"));
}

TEST(Vxweb, TakesThePlayerFromTheSetting) {
  Files files = {{"run.cast", kRecording},
                 {"asciinema-player.min.js", "var AsciinemaPlayer = 'the set player';"},
                 {"asciinema-player.css", ".set-player { color: red }"}};
  vxtest::RunResult found = Web(files, {"run.cast"}, {"VELTRAX_PLAYER_DIR=."});
  EXPECT_EQ(found.exit_code, 0) << found.standard_error;
  EXPECT_NE(found.File("run.html").find("var AsciinemaPlayer = 'the set player';"), std::string::npos);
  EXPECT_NE(found.File("run.html").find(".set-player { color: red }"), std::string::npos);

  files["asciinema-player.min.js"] = "console.log('something else');";
  vxtest::RunResult wrong = Web(files, {"run.cast"}, {"VELTRAX_PLAYER_DIR=."});
  EXPECT_EQ(wrong.exit_code, 1);
  EXPECT_EQ(wrong.standard_error, "vxweb: ./asciinema-player.min.js: not the player's script\n");
  EXPECT_FALSE(wrong.HasFile("run.html"));

  vxtest::RunResult missing = Web({{"run.cast", kRecording}}, {"run.cast"}, {"VELTRAX_PLAYER_DIR=/nonexistent"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.standard_error,
            "vxweb: asciinema-player not found in /nonexistent (VELTRAX_PLAYER_DIR names a folder with "
            "asciinema-player.min.js and asciinema-player.css)\n");
  EXPECT_FALSE(missing.HasFile("run.html"));
}

// A copy of the program outside the build looks where an installation would
// have put the player, beside it, and nowhere in the build.
TEST(Vxweb, SaysWhereAnInstalledCopyLookedForThePlayer) {
  if (access("/usr/local/share/veltrax/player", F_OK) == 0) GTEST_SKIP() << "a player is installed in /usr/local";
  std::string root = vxtest::MakeTemporaryDirectory();
  mkdir((root + "/bin").c_str(), 0755);
  std::string copy = root + "/bin/vxweb";
  vxtest::WriteFile(copy, vxtest::ReadFile(vxtest::ProgramPath("vxweb")));
  chmod(copy.c_str(), 0755);
  vxtest::ProgramRun run;
  run.program = copy;
  run.files = {{"run.cast", kRecording}};
  run.arguments = {"run.cast"};
  vxtest::RunResult result = vxtest::Run(run);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.standard_error, "vxweb: asciinema-player not found in " + root +
                                       "/share/veltrax/player (install veltrax again, or set VELTRAX_PLAYER_DIR)\n");
  EXPECT_FALSE(result.HasFile("run.html"));
  unlink(copy.c_str());
  rmdir((root + "/bin").c_str());
  rmdir(root.c_str());
}

TEST(Vxweb, RefusesAndSaysWhy) {
  const std::string kUsage = "Usage: vxweb RECORDING.cast [--embed] [-o PAGE.html]\n";
  const struct {
    const char* name;
    Files files;
    std::vector<std::string> arguments;
    int exit_code;
    std::string message;
  } kCases[] = {
      {"no recording", {}, {}, 2, "vxweb: no recording given\n" + kUsage},
      {"two recordings", {}, {"a.cast", "b.cast"}, 2, "vxweb: one recording at a time\n" + kUsage},
      {"an unknown option", {}, {"-x", "a.cast"}, 2, "vxweb: unknown option -x\n" + kUsage},
      {"-o without a page", {}, {"a.cast", "-o"}, 2, "vxweb: -o needs the name of the page\n" + kUsage},
      {"two pages", {}, {"a.cast", "-o", "x.html", "-o", "y.html"}, 2, "vxweb: one page at a time\n" + kUsage},
      {"a missing recording", {}, {"gone.cast"}, 1, "vxweb: gone.cast: No such file or directory\n"},
      {"a folder", {}, {"."}, 1, "vxweb: .: Is a directory\n"},
      {"a text", {{"notes.cast", "Hello\n"}}, {"notes.cast"}, 1,
       "vxweb: notes.cast:1: not an asciicast recording: the first line is no JSON header\n"},
      {"a later version", {{"new.cast", "{\"version\": 3, \"term\": {}}\n[0, \"o\", \"x\"]\n"}}, {"new.cast"}, 1,
       "vxweb: new.cast:1: asciicast version 3; vxweb reads version 2\n"},
      {"a broken event", {{"bad.cast", kRecording + "[0.3, \"o\", \"x\n"}}, {"bad.cast"}, 1,
       "vxweb: bad.cast:4: no JSON event: "},
      {"a marker far beyond any run", {{"far.cast", kRecording + "[1e300, \"m\", \"Page 2\"]\n"}}, {"far.cast"}, 1,
       "vxweb: far.cast:4: the time 1e+300 is beyond 1000000000 seconds (31 years), longer than any run\n"},
      {"the recording as its own page", {{"run.html", kRecording}}, {"run.html"}, 1,
       "vxweb: run.html: that is the recording itself; name the page with -o\n"},
      {"a page in a missing folder", {{"run.cast", kRecording}}, {"run.cast", "-o", "gone/run.html"}, 1,
       "vxweb: gone/run.html: No such file or directory\n"},
      {"a page where a folder stands", {{"run.cast", kRecording}}, {"run.cast", "-o", "."}, 1,
       "vxweb: .: Is a directory\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    vxtest::RunResult result = Web(c.files, c.arguments);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(result.standard_error.substr(0, c.message.size()), c.message);
    EXPECT_EQ(result.standard_output, "");
    // The folder holds what it held: no page, no temporary file.
    EXPECT_EQ(vxtest::Listing(result.directory).size(), c.files.size());
    for (const auto& [name, bytes] : c.files) EXPECT_EQ(result.File(name), bytes);
  }
}

TEST(Vxweb, KeepsTheOldPageWhenTheNewOneIsNotWritten) {
  Files files = {{"run.cast", "not a recording\n"}, {"run.html", "the old page"}};
  vxtest::RunResult result = Web(files, {"run.cast"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.File("run.html"), "the old page");
}

// What is no regular file stays what it is: a page named by a link is written
// where the link leads, the link kept; a device is written as it stands, never
// replaced by a file.
TEST(Vxweb, WritesThroughALinkAndToADeviceWhereTheyStand) {
  std::string directory = vxtest::MakeTemporaryDirectory();
  vxtest::WriteFile(directory + "/run.cast", kRecording);
  mkdir((directory + "/pages").c_str(), 0755);
  ASSERT_EQ(symlink("pages/shown.html", (directory + "/link.html").c_str()), 0);
  for (const char* page : {"link.html", "/dev/null"}) {
    SCOPED_TRACE(page);
    vxtest::ProgramRun run;
    run.program = "vxweb";
    run.directory = directory;
    run.arguments = {"run.cast", "-o", page};
    vxtest::RunResult result = vxtest::Run(run);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.standard_error, "");
  }
  struct stat link;
  ASSERT_EQ(lstat((directory + "/link.html").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  EXPECT_NE(vxtest::ReadFile(directory + "/pages/shown.html").find("AsciinemaPlayer.create"), std::string::npos);
  struct stat null_device;
  ASSERT_EQ(stat("/dev/null", &null_device), 0);
  EXPECT_TRUE(S_ISCHR(null_device.st_mode));
  // Nothing was left beside them.
  EXPECT_EQ(vxtest::Listing(directory).size(), 3u);
}

TEST(Vxweb, WarnsOfOutputAtTheTimeOfAMarker) {
  Files files = {{"run.cast", kRecording + "[0.2, \"o\", \"next page\"]\n[1, \"m\", \"Page 2\"]\n"}};
  vxtest::RunResult result = Web(files, {"run.cast"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.standard_error,
            "vxweb: run.cast:4: warning: output at the very time of the marker before it: that chapter shows it too\n");
  EXPECT_TRUE(result.HasFile("run.html"));
}

}  // namespace
