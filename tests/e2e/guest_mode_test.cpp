// Guest mode (VELTRAX_GUEST): no program or shell but those allowed by their
// real path, scripts and files only beneath the presentation's folder, the
// printer only where the host says, and a shared output file never cut. Each
// case runs the same script with and without the mode, so that what a guest
// is refused is shown to work otherwise.
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {

// A presentation folder, show/, beside what a guest must not reach: a script,
// a file and a folder, each also reached from inside by a symbolic link.
struct Layout {
  std::string base;
  std::string show;
};

std::string RealPath(const std::string& path) {
  char real[PATH_MAX];
  return realpath(path.c_str(), real) != nullptr ? real : path;
}

Layout MakeLayout() {
  Layout layout;
  layout.base = vxtest::MakeTemporaryDirectory();
  layout.show = layout.base + "/show";
  for (const char* folder : {"/show", "/show/OUT", "/show/SUB", "/ELSEWHERE"}) {
    EXPECT_EQ(mkdir((layout.base + folder).c_str(), 0755), 0) << folder;
  }
  vxtest::WriteFile(layout.base + "/OUTSIDE.VXC", "~RUN REC :outside~");
  vxtest::WriteFile(layout.base + "/SECRET.TXT", "secret\r\n");
  vxtest::WriteFile(layout.show + "/SUB/INNER.VXC", "~RUN REC :inner~");
  EXPECT_EQ(symlink(vxtest::ProgramPath("record_args").c_str(), (layout.show + "/REC").c_str()), 0);
  EXPECT_EQ(symlink("../OUTSIDE.VXC", (layout.show + "/LINK.VXC").c_str()), 0);
  EXPECT_EQ(symlink("../ELSEWHERE", (layout.show + "/AWAY").c_str()), 0);
  EXPECT_EQ(symlink("../SECRET.TXT", (layout.show + "/SECRET.TXT").c_str()), 0);
  EXPECT_EQ(symlink("OUT", (layout.show + "/INSIDE").c_str()), 0);
  return layout;
}

vxtest::RunResult RunIn(const Layout& layout, const std::string& script, const std::vector<std::string>& environment) {
  vxtest::ProgramRun run;
  run.directory = layout.show;
  run.files["MAIN.VXC"] = script;
  run.arguments = {"MAIN", "7", "X"};
  run.environment = environment;
  return vxtest::Run(run);
}

// The lines record_args wrote, without the working directory before each.
std::vector<std::string> Recorded(const Layout& layout) {
  std::vector<std::string> lines;
  std::string log = vxtest::ReadFile(layout.show + "/record.log");
  size_t start = 0;
  for (size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = log.substr(start, end - start);
    size_t bar = line.find('|');
    lines.push_back(bar == std::string::npos ? line : line.substr(bar + 1));
  }
  return lines;
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

TEST(GuestMode, StartsOnlyTheProgramsItIsAllowedByTheirRealPath) {
  const std::string real = RealPath(vxtest::ProgramPath("record_args"));
  const std::string kRuns = "~RUN REC :a~~RUN rec :b~~RUN .\\REC :c~~RUN SUB\\..\\REC :d~~RUN /bin/sh :-c >RAN~";
  const std::vector<std::string> kAllRecorded = {"REC|a", "rec|b", ".\\REC|c", "SUB\\..\\REC|d"};
  struct Case {
    const char* label;
    std::vector<std::string> environment;
    std::string script;
    std::vector<std::string> recorded;
    bool shell_ran;
    std::string complaint;  // on standard error
  };
  const Case cases[] = {
      {"no guest", {}, kRuns, kAllRecorded, true, ""},
      {"VELTRAX_GUEST=0 is no guest", {"VELTRAX_GUEST=0"}, kRuns, kAllRecorded, true, ""},
      {"a guest starts nothing by default", {"VELTRAX_GUEST=1"}, kRuns, {}, false, ""},
      {"any other value is guest mode", {"VELTRAX_GUEST=yes"}, kRuns, {}, false, ""},
      {"allowed by its real path, whatever link, case or \"..\" names it",
       {"VELTRAX_GUEST=1", "VELTRAX_GUEST_PROGRAMS=/bin/true:" + real},
       kRuns,
       kAllRecorded,
       false,
       ""},
      {"allowed by a name found on PATH",
       {"VELTRAX_GUEST=1", "VELTRAX_GUEST_PROGRAMS=record_args", "PATH=" + vxtest::BinDirectory() + ":/usr/bin:/bin"},
       "~RUN REC :a~",
       {"REC|a"},
       false,
       ""},
      {"a copy of an allowed program is another file",
       {"VELTRAX_GUEST=1", "VELTRAX_GUEST_PROGRAMS=" + real},
       "~RUN COPY :a~",
       {},
       false,
       ""},
      {"one bad entry allows nothing",
       {"VELTRAX_GUEST=1", "VELTRAX_GUEST_PROGRAMS=/nonexistent/x:" + real},
       "~RUN REC :a~",
       {},
       false,
       "VELTRAX_GUEST_PROGRAMS: /nonexistent/x: No such file or directory; no program may be started"},
      {"a relative path allows nothing",
       {"VELTRAX_GUEST=1", "VELTRAX_GUEST_PROGRAMS=./REC"},
       "~RUN REC :a~",
       {},
       false,
       "VELTRAX_GUEST_PROGRAMS: ./REC: a path must be absolute; no program may be started"},
      {"~DOS~ starts the shell", {"SHELL=" + real}, "~DOS~", {real}, false, ""},
      {"~DOS~ starts no shell for a guest", {"VELTRAX_GUEST=1", "SHELL=" + real}, "~DOS~", {}, false, ""},
      {"~DOS~ starts an allowed shell",
       {"VELTRAX_GUEST=1", "SHELL=" + real, "VELTRAX_GUEST_PROGRAMS=" + real},
       "~DOS~",
       {real},
       false,
       ""},
  };
  for (const Case& c : cases) {
    Layout layout = MakeLayout();
    vxtest::WriteFile(layout.show + "/COPY", vxtest::ReadFile(real));
    chmod((layout.show + "/COPY").c_str(), 0755);
    vxtest::RunResult result = RunIn(layout, c.script + "@#done#", c.environment);
    EXPECT_EQ(result.exit_code, 0) << c.label << "\n" << result.standard_error;
    EXPECT_NE(result.screen.Text().find("done"), std::string::npos) << c.label << "\n" << result.screen.Text();
    EXPECT_EQ(Recorded(layout), c.recorded) << c.label;
    EXPECT_EQ(Exists(layout.show + "/RAN"), c.shell_ran) << c.label;
    if (!c.complaint.empty()) {
      EXPECT_NE(result.standard_error.find(c.complaint), std::string::npos) << c.label << "\n" << result.standard_error;
    }
  }
}

// ~CALL, ~DO, ~IF and ~IF NOT name a script: a guest's must lie beneath the
// presentation's folder, or nothing starts and nothing is shown.
TEST(GuestMode, StartsOnlyScriptsInsideThePresentation) {
  Layout layout = MakeLayout();
  std::string script = "~SET A=x~~CALL SUB\\INNER 7 X~~CALL ..\\OUTSIDE.VXC 7 X~~DO LINK 1~~CALL " + layout.base +
                       "/OUTSIDE 7 X~~IF A=<y>>..\\OUTSIDE.VXC~~IF NOT A=<y>>SUB\\INNER~~IF A=<y>>sub\\inner~";
  std::string real = RealPath(vxtest::ProgramPath("record_args"));
  vxtest::RunResult plain = RunIn(layout, script + "#done#", {});
  EXPECT_EQ(plain.exit_code, 0);
  EXPECT_EQ(Recorded(layout), (std::vector<std::string>{"REC|inner", "REC|outside", "REC|outside", "REC|outside",
                                                        "REC|outside", "REC|inner", "REC|inner"}));

  Layout guest_layout = MakeLayout();
  vxtest::RunResult guest =
      RunIn(guest_layout, script + "#done#", {"VELTRAX_GUEST=1", "VELTRAX_GUEST_PROGRAMS=" + real});
  EXPECT_EQ(guest.exit_code, 0);
  EXPECT_EQ(Recorded(guest_layout), (std::vector<std::string>{"REC|inner", "REC|inner", "REC|inner"}));
  EXPECT_NE(guest.screen.Text().find("done"), std::string::npos) << guest.screen.Text();
  EXPECT_EQ(guest.screen.Text().find("Missing"), std::string::npos) << guest.screen.Text();
}

// A missing script beneath the folder starts as ever, and says it is missing.
TEST(GuestMode, AMissingScriptInsideStillSaysSo) {
  Layout layout = MakeLayout();
  vxtest::RunResult result = RunIn(layout, "~CALL NOSUCH 7 X~", {"VELTRAX_GUEST=1"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.screen.Text().find("Script NOSUCH.VXC Missing"), std::string::npos) << result.screen.Text();
}

TEST(GuestMode, OpensFilesOnlyInsideThePresentation) {
  struct Case {
    std::string name;     // as ~OPEN writes it; BASE stands for the base folder's absolute name
    const char* reason;   // why a guest is refused it; null when it is not
    const char* written;  // the file that receives the line, beneath the base folder
  };
  const Case cases[] = {
      {"OUT\\LOG.TXT", nullptr, "show/OUT/LOG.TXT"},
      {"out\\LOG.TXT", nullptr, "show/OUT/LOG.TXT"},
      {"INSIDE\\LOG.TXT", nullptr, "show/OUT/LOG.TXT"},
      {"..\\LOG.TXT", "\"..\" leads out of the presentation's folder", "LOG.TXT"},
      {"SUB\\..\\LOG.TXT", "\"..\" leads out of the presentation's folder", "show/LOG.TXT"},
      {"BASE/LOG.TXT", "an absolute name leads out of the presentation's folder", "LOG.TXT"},
      {"AWAY\\LOG.TXT", "a symbolic link leads out of the presentation's folder", "ELSEWHERE/LOG.TXT"},
      {"SECRET.TXT", "a symbolic link leads out of the presentation's folder", nullptr},
  };
  for (const Case& c : cases) {
    for (bool guest : {false, true}) {
      Layout layout = MakeLayout();
      std::string name = c.name.rfind("BASE", 0) == 0 ? layout.base + c.name.substr(4) : c.name;
      std::string label = c.name + (guest ? " (guest)" : "");
      bool refused = guest && c.reason != nullptr;
      std::string script = "~OPEN " + name + "~~APPEND <a line>~#done#";
      vxtest::RunResult result =
          RunIn(layout, script, guest ? std::vector<std::string>{"VELTRAX_GUEST=1"} : std::vector<std::string>{});
      if (refused) {
        EXPECT_EQ(result.exit_code, 5) << label;
        EXPECT_NE(result.screen.Text().find("Runtime error 005 at 0001:0002."), std::string::npos) << label;
        EXPECT_NE(result.standard_error.find(name + ": refused in guest mode: " + c.reason), std::string::npos)
            << label << "\n"
            << result.standard_error;
        if (c.written != nullptr) {
          EXPECT_FALSE(Exists(layout.base + "/" + c.written)) << label;
        }
        EXPECT_EQ(vxtest::ReadFile(layout.base + "/SECRET.TXT"), "secret\r\n") << label;
      } else {
        EXPECT_EQ(result.exit_code, 0) << label << "\n" << result.standard_error;
        EXPECT_EQ(result.screen.Row(1), "done") << label;
        if (c.written != nullptr) {
          EXPECT_EQ(vxtest::ReadFile(layout.base + "/" + c.written), "a line\r\n") << label;
        } else if (c.name == "SECRET.TXT") {
          EXPECT_EQ(vxtest::ReadFile(layout.base + "/SECRET.TXT"), "secret\r\na line\r\n") << label;
        }
      }
    }
  }
}

TEST(GuestMode, TheDevicesStayAndThePrinterIsTheHosts) {
  struct Case {
    const char* label;
    std::vector<std::string> environment;  // P names a file of the base folder
    const char* printer_file;              // which file receives the printed lines, or null
  };
  const Case cases[] = {
      {"no guest: VELTRAX_PRINTER", {"VELTRAX_PRINTER=P1"}, "P1"},
      {"a guest's lines reach no printer the host has not named", {"VELTRAX_GUEST=1", "VELTRAX_PRINTER=P1"}, nullptr},
      {"a guest's printer is VELTRAX_GUEST_PRINTER",
       {"VELTRAX_GUEST=1", "VELTRAX_PRINTER=P1", "VELTRAX_GUEST_PRINTER=P2"},
       "P2"},
  };
  for (const Case& c : cases) {
    Layout layout = MakeLayout();
    std::vector<std::string> environment;
    for (const std::string& setting : c.environment) {
      size_t equals = setting.find('=');
      std::string value = setting.substr(equals + 1);
      environment.push_back(value[0] == 'P' ? setting.substr(0, equals + 1) + layout.base + "/" + value : setting);
    }
    vxtest::RunResult result = RunIn(layout,
                                     "~PRINT <printed>~~OPEN PRN~~APPEND <to PRN>~~OPEN NUL~~APPEND <gone>~"
                                     "~OPEN CON~~APPEND <on screen>~#done#",
                                     environment);
    EXPECT_EQ(result.exit_code, 0) << c.label << "\n" << result.standard_error;
    EXPECT_EQ(result.screen.Row(1), "on screen") << c.label;
    for (const char* file : {"P1", "P2"}) {
      bool receives = c.printer_file != nullptr && std::string(file) == c.printer_file;
      EXPECT_EQ(vxtest::ReadFile(layout.base + "/" + file), receives ? "printed\r\nto PRN\r\n" : "")
          << c.label << ": " << file;
    }
  }
}

// Many sessions share a guest's output file: a Ctrl-Z in it is kept, since
// cutting there would remove lines that others appended after it.
TEST(GuestMode, ASharedFileIsNotCutAtACtrlZ) {
  const std::string kTyped = std::string("typed") + '\x1a' + "by one\r\nthen another\r\n";
  const std::string kMarked = kTyped + '\x1a';
  struct Case {
    bool guest;
    std::string before;
    std::string after;
  };
  const Case kCases[] = {
      {false, kTyped, kTyped + "new\r\n"},   // a typed Ctrl-Z is text
      {false, kMarked, kTyped + "new\r\n"},  // an end mark is cut
      {true, kTyped, kTyped + "new\r\n"},
      {true, kMarked, kMarked + "new\r\n"},  // the cut could take another session's lines
  };
  for (const Case& c : kCases) {
    Layout layout = MakeLayout();
    vxtest::WriteFile(layout.show + "/OUT/LOG.TXT", c.before);
    vxtest::RunResult result = RunIn(layout, "~OPEN OUT\\LOG.TXT~~APPEND <new>~#done#",
                                     c.guest ? std::vector<std::string>{"VELTRAX_GUEST=1"} : std::vector<std::string>{});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(vxtest::ReadFile(layout.show + "/OUT/LOG.TXT"), c.after) << c.guest;
  }
}

}  // namespace
