// A full disk or device never loses data silently: the write that fails ends
// the program with the runtime error, and the files hold what was written
// before it and nothing else. A small tmpfs is the full disk where the test
// may mount one (it needs root); /dev/full is the full device everywhere.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/script_run.h"

namespace {

// A 16 KiB tmpfs of the test's own, gone when the object is.
class SmallDisk {
 public:
  SmallDisk() {
    path_ = vxtest::MakeTemporaryDirectory();
    mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16k,mode=0777") == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    rmdir(path_.c_str());
  }
  bool Mounted() const { return mounted_; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

// Whole CR LF lines of `expected`, then at most the start of the next one.
bool IsPrefixInLines(const std::string& written, const std::string& expected) {
  return expected.compare(0, written.size(), written) == 0;
}

TEST(FullDevice, AScriptFillingTheDiskEndsWithTheRuntimeError) {
  SmallDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (not root)";
  std::string outside = vxtest::MakeTemporaryDirectory();
  // Each numbered line is followed by a long one from a variable, so that a
  // short script fills the disk.
  std::string filler(200, 'f');
  std::string script = "~SET F=" + filler + "~~OPEN LOG.TXT~";
  std::string all_lines;
  for (int number = 1; number <= 300; ++number) {
    script += "~APPEND <line " + std::to_string(number) + ">~~APPEND F~~PRINT <" + std::to_string(number) + ">~";
    all_lines += "line " + std::to_string(number) + "\r\n" + filler + "\r\n";
  }
  vxtest::WriteFile(outside + "/DEMO.VXC", script + "#not reached#");
  vxtest::RunResult result = vxtest::ScriptRun()
                                 .In(disk.Path())
                                 .Arguments({outside + "/DEMO.VXC", "7", "X"})
                                 .Setting("VELTRAX_PRINTER=" + outside + "/REPORTED")
                                 .Run();
  ASSERT_TRUE(result.has_screen);
  EXPECT_EQ(result.exit_code, 101);
  EXPECT_NE(result.screen.Text().find("Runtime error 101 at 0001:0008."), std::string::npos) << result.screen.Text();
  EXPECT_NE(result.standard_error.find("No space left on device"), std::string::npos) << result.standard_error;
  std::string written = result.File("LOG.TXT");
  EXPECT_GT(written.size(), 8000u);
  EXPECT_LT(written.size(), all_lines.size());
  EXPECT_TRUE(IsPrefixInLines(written, all_lines));
  // Every line reported as appended is whole in the file.
  std::string reported = vxtest::ReadFile(outside + "/REPORTED");
  size_t count = 0;
  for (size_t at = reported.find("\r\n"); at != std::string::npos; at = reported.find("\r\n", at + 2)) ++count;
  std::string last = "line " + std::to_string(count) + "\r\n" + filler + "\r\n";
  EXPECT_NE(written.find(last), std::string::npos) << count << " lines reported";
}

TEST(FullDevice, VxsplitAndVxconvEndWithTheRuntimeError) {
  struct Case {
    const char* name;
    std::string program;
    bool small_disk;   // the output goes to the small tmpfs, else to /dev/full
  };
  const Case kCases[] = {
      {"vxsplit on a full disk", "vxsplit", true},
      {"vxconv on a full disk", "vxconv", true},
      {"vxconv on /dev/full", "vxconv", false},
  };
  std::string body = "\r\n#" + std::string(30000, 'b') + "#\r\n";
  std::string text;
  std::string converted = "~CLEAR~ #\r\n";
  for (int number = 1; number <= 1000; ++number) {
    std::string line = "text line " + std::to_string(number) + " with some words in it";
    text += line + "\r\n";
    converted += line + "\r\n";
    if (number % 22 == 0) converted += "# ~XY29,24~ ~MORE~ ~CLEAR~ #\r\n";
  }
  for (const Case& c : kCases) {
    SmallDisk disk;
    if (c.small_disk && !disk.Mounted()) continue;  // no tmpfs without root: /dev/full still runs
    std::string outside = vxtest::MakeTemporaryDirectory();
    vxtest::ScriptRun run = vxtest::ScriptRun().Program(c.program).In(c.small_disk ? disk.Path() : outside);
    if (!c.small_disk) symlink("/dev/full", (outside + "/FULL.VXC").c_str());
    if (c.program == "vxsplit") {
      vxtest::WriteFile(outside + "/LINKED.VXL", "%FULL%" + body + "|");
      run.Arguments({outside + "/LINKED.VXL"});
    } else {
      vxtest::WriteFile(outside + "/TEXT.TXT", text);
      run.Arguments({outside + "/TEXT.TXT", "FULL.VXC"}).Keys("y");  // /dev/full exists: the overwrite question
    }
    vxtest::RunResult result = run.Run();
    ASSERT_TRUE(result.has_screen) << c.name;
    EXPECT_EQ(result.exit_code, 101) << c.name << "\n" << result.screen.Text();
    EXPECT_NE(result.screen.Text().find("Runtime error 101 at 0001:"), std::string::npos)
        << c.name << "\n" << result.screen.Text();
    if (c.small_disk) {
      std::string written = result.File("FULL.VXC");
      EXPECT_GT(written.size(), 8000u) << c.name;
      std::string expected = c.program == "vxsplit" ? body : converted;
      EXPECT_LT(written.size(), expected.size()) << c.name;
      EXPECT_TRUE(IsPrefixInLines(written, expected)) << c.name;
    }
  }
}

}  // namespace
