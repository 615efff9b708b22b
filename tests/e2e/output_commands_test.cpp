// ~OPEN, ~APPEND and ~PRINT: the bytes of the files they leave, the printer
// destinations, and the runtime errors that end a run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/script_run.h"

namespace {

const std::string kCtrlZ = "\x1a";

using vxtest::Files;
using vxtest::Listing;

struct FileCase {
  const char* name;
  std::string script;       // run after ~CLEAR~, as DEMO.VXC
  Files existing = {};      // files (and folders, "SUB/x") before the run
  Files expected = {};      // the files made or changed by it
  int exit_code = 0;
  std::string row1 = "end";  // the first screen row
  std::string standard_output = "";
};

// Every case runs in a folder of its own; the folder must then hold exactly the
// script, what existed and the expected files, byte for byte.
void RunFileCases(std::span<const FileCase> cases) {
  for (const FileCase& c : cases) {
    vxtest::RunResult result = vxtest::ScriptRun("~CLEAR~" + c.script).Files(c.existing).Run();
    ASSERT_TRUE(result.has_screen) << c.name;
    EXPECT_EQ(result.exit_code, c.exit_code) << c.name;
    EXPECT_EQ(result.screen.Row(1), c.row1) << c.name;
    EXPECT_EQ(result.standard_output, c.standard_output) << c.name;
    Files after = c.existing;
    after["DEMO.VXC"] = "~CLEAR~" + c.script;
    for (const auto& [name, bytes] : c.expected) after[name] = bytes;
    EXPECT_EQ(vxtest::ReadFiles(result.directory), after) << c.name;
  }
}

TEST(OutputCommands, OpenCreatesKeepsAndCutsAtCtrlZ) {
  const std::string x72(72, 'x');
  const std::string x71(71, 'x');
  const FileCase cases[] = {
      {"a missing file is created empty", "~OPEN REPORT.TXT~#end#", {}, {{"REPORT.TXT", ""}}},
      {"the first line of a new file", "~OPEN REPORT.TXT~~APPEND <1st line>~#end#", {},
       {{"REPORT.TXT", "1st line\r\n"}}},
      {"an existing file keeps its bytes", "~OPEN REPORT.TXT~~APPEND <new>~#end#",
       {{"REPORT.TXT", "old\r\n"}}, {{"REPORT.TXT", "old\r\nnew\r\n"}}},
      {"an existing file without a line end", "~OPEN REPORT.TXT~~APPEND <new>~#end#",
       {{"REPORT.TXT", "old"}}, {{"REPORT.TXT", "oldnew\r\n"}}},
      {"an existing empty file", "~OPEN REPORT.TXT~~APPEND <new>~#end#", {{"REPORT.TXT", ""}},
       {{"REPORT.TXT", "new\r\n"}}},
      {"~OPEN alone changes nothing", "~OPEN REPORT.TXT~#end#", {{"REPORT.TXT", "old\r\n" + kCtrlZ}},
       {{"REPORT.TXT", "old\r\n"}}},
      {"a closing Ctrl-Z is replaced", "~OPEN REPORT.TXT~~APPEND <new>~#end#",
       {{"REPORT.TXT", "old\r\n" + kCtrlZ}}, {{"REPORT.TXT", "old\r\nnew\r\n"}}},
      {"a record padded with a Ctrl-Z and NULs is cut at the Ctrl-Z", "~OPEN REPORT.TXT~~APPEND <new>~#end#",
       {{"REPORT.TXT", "old\r\n" + kCtrlZ + std::string(3, '\0')}}, {{"REPORT.TXT", "old\r\nnew\r\n"}}},
      {"cut at the first Ctrl-Z of the run that ends the file", "~OPEN REPORT.TXT~~APPEND <new>~#end#",
       {{"REPORT.TXT", "old" + std::string(2, '\0') + kCtrlZ + '\0' + kCtrlZ}},
       {{"REPORT.TXT", "old" + std::string(2, '\0') + "new\r\n"}}},
      {"text after a Ctrl-Z loses nothing", "~OPEN REPORT.TXT~~APPEND <new>~#end#",
       {{"REPORT.TXT", "a" + kCtrlZ + "b" + kCtrlZ + "c\r\n"}},
       {{"REPORT.TXT", "a" + kCtrlZ + "b" + kCtrlZ + "c\r\nnew\r\n"}}},
      {"a Ctrl-Z in a line before the end mark stays", "~OPEN REPORT.TXT~~APPEND <new>~#end#",
       {{"REPORT.TXT", "ty" + kCtrlZ + "ped\r\n" + kCtrlZ}},
       {{"REPORT.TXT", "ty" + kCtrlZ + "ped\r\nnew\r\n"}}},
      {"NULs alone are no end mark", "~OPEN REPORT.TXT~~APPEND <new>~#end#",
       {{"REPORT.TXT", "old" + std::string(2, '\0')}}, {{"REPORT.TXT", "old" + std::string(2, '\0') + "new\r\n"}}},
      {"an end mark at the first of the last 128 bytes", "~OPEN REPORT.TXT~~APPEND <new>~#end#",
       {{"REPORT.TXT", x72 + kCtrlZ + std::string(127, '\0')}}, {{"REPORT.TXT", x72 + "new\r\n"}}},
      {"a Ctrl-Z just before the last 128 bytes stays", "~OPEN REPORT.TXT~~APPEND <new>~#end#",
       {{"REPORT.TXT", x71 + kCtrlZ + std::string(128, '\0')}},
       {{"REPORT.TXT", x71 + kCtrlZ + std::string(128, '\0') + "new\r\n"}}},
      {"a file that is one Ctrl-Z", "~OPEN REPORT.TXT~~APPEND <new>~#end#", {{"REPORT.TXT", kCtrlZ}},
       {{"REPORT.TXT", "new\r\n"}}},
      {"no blank after the word", "~OPENREPORT.TXT~~APPEND <a>~#end#", {}, {{"REPORT.TXT", "a\r\n"}}},
      {"two blanks: the name begins with one", "~OPEN  REPORT.TXT~~APPEND <a>~#end#", {},
       {{" REPORT.TXT", "a\r\n"}}},
      {"only the first blank goes", "~OPENMY FILE.TXT~~APPEND <a>~~OPEN MY FILE.TXT~~APPEND <b>~#end#", {},
       {{"MYFILE.TXT", "a\r\n"}, {"MY FILE.TXT", "b\r\n"}}},
      {"the other written forms", "~Open A.TXT~~Append <a>~~open B.TXT~~append <b>~#end#", {},
       {{"A.TXT", "a\r\n"}, {"B.TXT", "b\r\n"}}},
      {"~OPEN in mixed case is no command", "~oPEN A.TXT~#end#", {}, {}},
      {"letter case of an existing name", "~OPEN REPORT.TXT~~APPEND <new>~#end#",
       {{"report.txt", "old\r\n"}}, {{"report.txt", "old\r\nnew\r\n"}}},
      {"a backslash separates folders", "~OPEN sub\\OUT.TXT~~APPEND <a>~#end#", {{"SUB/KEEP", ""}},
       {{"SUB/OUT.TXT", "a\r\n"}, {"SUB/KEEP", ""}}},
      {"the name is cut to 79 characters", "~OPEN " + std::string(90, 'N') + "~~APPEND <a>~#end#", {},
       {{std::string(79, 'N'), "a\r\n"}}},
      {"a later ~OPEN moves the lines, the first file keeps its own",
       "~OPEN A.TXT~~APPEND <1>~~OPEN B.TXT~~APPEND <2>~~OPEN A.TXT~~APPEND <3>~#end#", {},
       {{"A.TXT", "1\r\n3\r\n"}, {"B.TXT", "2\r\n"}}},
      {"the empty name is standard output, which stays open",
       "~OPEN~~APPEND <1>~~OPEN B.TXT~~APPEND <2>~~OPEN ~~APPEND <3>~#end#", {}, {{"B.TXT", "2\r\n"}}, 0,
       "end", "1\r\n3\r\n"},
      {"NUL takes the lines and is no file", "~OPEN NUL~~APPEND <a>~~OPEN nul.txt~~APPEND <b>~#end#"},
      {"CON shows the lines at the cursor", "~OPEN CON~~APPEND <shown>~#end#", {}, {}, 0, "shown"},
  };
  RunFileCases(cases);
}

// A Ctrl-Z typed into a line read with ~GET is text: appended by one run, it
// is still there after the next run's ~OPEN, and so is every line after it.
TEST(OutputCommands, ATypedCtrlZOutlivesTheNextOpen) {
  vxtest::RunResult typed = vxtest::ScriptRun("~OPEN LOG.TXT~~GET A~~APPEND A~~APPEND <after>~")
                                .Keys("ty" + kCtrlZ + "ped\r")
                                .Run();
  ASSERT_EQ(typed.exit_code, 0) << typed.screen.Text();
  ASSERT_EQ(typed.File("LOG.TXT"), "ty" + kCtrlZ + "ped\r\nafter\r\n");
  vxtest::RunResult next = vxtest::ScriptRun("~OPEN LOG.TXT~~APPEND <next run>~").In(typed.directory).Run();
  EXPECT_EQ(next.exit_code, 0);
  EXPECT_EQ(next.File("LOG.TXT"), "ty" + kCtrlZ + "ped\r\nafter\r\nnext run\r\n");
}

TEST(OutputCommands, AppendTakesMarkedTextOrAVariable) {
  struct Case {
    std::string token;
    std::optional<std::string> line;  // none: nothing written
  };
  const Case cases[] = {
      {"~APPEND Total: <12> units~", "Total: 12 units"},
      {"~APPEND <>~", ""},
      {"~APPEND <1<2>~", "1<2"},
      {"~APPEND x>y<z~", "xyz"},
      {"~APPEND <a>b>c~", "ab>c"},
      {"~APPEND  <a> ~", " a "},
      {"~APPEND <a\r\nb #^@\x01\xff\x7f>~", "a\r\nb #^@\x01\xff\x7f"},  // bytes as they stand
      {"~APPEND <" + std::string(244, 'm') + ">~", std::string(244, 'm')},
      {"~APPEND <open end~", std::nullopt},
      {"~APPEND tail>~", std::nullopt},
      {"~APPEND~", std::nullopt},
      {"~APPEND<a>~", std::nullopt},
      {"~aPPEND <a>~", std::nullopt},
      {"~APPEND H~", "Hello"},
      {"~append h~", "Hello"},
      {"~Append H~", "Hello"},
      {"~APPEND L~", std::string(247, 'L')},  // the longest line a variable gives
      {"~APPEND Z~", ""},
      {"~APPEND HL~", std::nullopt},
      {"~APPEND 1~", std::nullopt},
      {"~APPEND  H~", std::nullopt},
      {"~APPEND H ~", std::nullopt},
      {"~APPEND ~", std::nullopt},
  };
  for (const Case& c : cases) {
    vxtest::RunResult result = vxtest::ScriptRun("~SET H=Hello~~SET L=" + std::string(247, 'L') +
                                                 "~~OPEN OUT.TXT~~APPEND <before>~" + c.token +
                                                 "~APPEND <after>~#end#")
                                   .Run();
    EXPECT_EQ(result.exit_code, 0) << c.token;
    EXPECT_EQ(result.screen.Row(1), "end") << c.token;
    std::string expected = "before\r\n" + (c.line ? *c.line + "\r\n" : "") + "after\r\n";
    EXPECT_EQ(result.File("OUT.TXT"), expected) << c.token;
  }
}

TEST(OutputCommands, FailuresEndTheRunWithARuntimeError) {
  const FileCase cases[] = {
      {"~APPEND A~ before any ~OPEN", "~APPEND A~#end#", {}, {}, 103, "Runtime error 103 at 0001:0006."},
      {"~APPEND <x>~ before any ~OPEN", "~APPEND <x>~#end#", {}, {}, 103, "Runtime error 103 at 0001:0006."},
      {"~APPEND AB~ before any ~OPEN fails at the flush", "~APPEND AB~#end#", {}, {}, 103,
       "Runtime error 103 at 0001:0008."},
      {"~APPEND <x~ before any ~OPEN does nothing", "~APPEND <x~~APPEND x>~#end#"},
      {"a full disk", "~OPEN /dev/full~~APPEND <x>~#end#", {}, {}, 101, "Runtime error 101 at 0001:0008."},
      {"a folder that does not exist", "~OPEN NODIR\\X.TXT~#end#", {}, {}, 3, "Runtime error 003 at 0001:0002."},
      {"a folder as the file", "~OPEN SUB~#end#", {{"SUB/KEEP", ""}}, {{"SUB/KEEP", ""}}, 5,
       "Runtime error 005 at 0001:0002."},
      {"lines written before the error stay", "~OPEN A.TXT~~APPEND <1>~~APPEND <2>~~OPEN NODIR\\X.TXT~#end#", {},
       {{"A.TXT", "1\r\n2\r\n"}}, 3, "Runtime error 003 at 0001:0002."},
  };
  RunFileCases(cases);
}

TEST(OutputCommands, EveryLineIsInTheFileWhenTheCommandEnds) {
  // A program started between two lines sees the file as it stands.
  vxtest::RunResult result =
      vxtest::ScriptRun(
          "~OPEN OUT.TXT~~APPEND <1>~~RUN /bin/cp :OUT.TXT SNAP1~~APPEND <2>~~RUN /bin/cp :OUT.TXT SNAP2~"
          "~GET A~#not reached#")
          .Keys("\x03")  // Ctrl-Break while a line is awaited
          .Run();
  EXPECT_EQ(result.exit_code, 255);
  EXPECT_EQ(result.File("SNAP1"), "1\r\n");
  EXPECT_EQ(result.File("SNAP2"), "1\r\n2\r\n");
  EXPECT_EQ(result.File("OUT.TXT"), "1\r\n2\r\n");
}

// The descriptors a started program holds, as "number -> target" lines.
std::set<std::string> Descriptors(const std::string& listing) {
  std::set<std::string> found;
  size_t start = 0;
  for (size_t end; (end = listing.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = listing.substr(start, end - start);
    size_t arrow = line.find(" -> ");
    if (arrow == std::string::npos) continue;
    size_t number = line.rfind(' ', arrow - 1);
    found.insert(line.substr(number + 1));
  }
  return found;
}

TEST(OutputCommands, StartedProgramsHoldNeitherTheFileNorThePrinter) {
  const std::string list = "~RUN /bin/sh :-c ls${IFS}-l${IFS}/proc/$$/fd>";
  vxtest::RunResult result =
      vxtest::ScriptRun(list + "BEFORE~~OPEN OUT.TXT~~APPEND <1>~~PRINT <p>~" + list + "AFTER~#end#")
          .Setting("VELTRAX_PRINTER=|dd of=printed.out status=none")
          .Run();
  EXPECT_EQ(result.exit_code, 0);
  std::set<std::string> before = Descriptors(result.File("BEFORE"));
  std::set<std::string> after = Descriptors(result.File("AFTER"));
  EXPECT_FALSE(before.empty());
  for (std::string& line : std::vector<std::string>(before.begin(), before.end())) {
    if (line.find("BEFORE") != std::string::npos) {  // the shell's own redirection
      before.erase(line);
      line.replace(line.find("BEFORE"), 6, "AFTER");
      before.insert(line);
    }
  }
  EXPECT_EQ(after, before);
  EXPECT_EQ(result.File("printed.out"), "p\r\n");
}

TEST(OutputCommands, EachScriptLevelHasItsOwnFile) {
  vxtest::RunResult result =
      vxtest::ScriptRun()
          .File("MAIN.VXC", "~CLEAR~~OPEN OUT.TXT~~APPEND <1>~~CALL NOFILE 7 X~~CALL OWN 7 X~~APPEND <3>~")
          .File("NOFILE.VXC", "~APPEND <lost>~")  // no ~OPEN of its own: its run ends here
          .File("OWN.VXC", "~OPEN OUT.TXT~~APPEND <2>~")
          .Arguments({"MAIN", "7", "X"})
          .Run();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.File("OUT.TXT"), "1\r\n2\r\n3\r\n");
  EXPECT_NE(result.screen.Text().find("Runtime error 103 at 0001:0006."), std::string::npos)
      << result.screen.Text();
}

// Files a ~PRINT of a run may leave, the printer's output among them.
struct PrinterCase {
  const char* name;
  std::string printer;  // VELTRAX_PRINTER
  std::string script;   // after ~CLEAR~
  int exit_code;
  std::string screen;   // a text the screen must hold
  std::string reason;   // a text standard error must hold
  std::string absent = "";  // a file the run must not leave
};

void RunPrinterCases(std::span<const PrinterCase> cases, const Files& files, const Files& expected) {
  for (const PrinterCase& c : cases) {
    vxtest::RunResult result =
        vxtest::ScriptRun("~CLEAR~" + c.script).Files(files).Setting("VELTRAX_PRINTER=" + c.printer).Run();
    EXPECT_EQ(result.exit_code, c.exit_code) << c.name;
    EXPECT_NE(result.screen.Text().find(c.screen), std::string::npos) << c.name << "\n" << result.screen.Text();
    EXPECT_NE(result.standard_error.find(c.reason), std::string::npos) << c.name << "\n" << result.standard_error;
    if (!c.absent.empty()) {
      EXPECT_FALSE(result.HasFile(c.absent)) << c.name << ": " << c.absent;
    }
    for (const auto& [name, bytes] : expected) {
      EXPECT_TRUE(result.HasFile(name)) << c.name << ": " << name;
      EXPECT_EQ(result.File(name), bytes) << c.name << ": " << name;
    }
  }
}

TEST(OutputCommands, PrintToAPathOrACommand) {
  const std::string script =
      "~PRINT <Page 1 of 2>~~SET A=x~~PRINT A~~Print Z~~print <a~~PRINT b>~~PRINT AB~~PRINT~~PRINT<c>~"
      "~PRINT <1<2>~~PRINT <$(touch INJECTED); `touch INJECTED` | touch INJECTED>~"
      "~OPEN LPT1~~APPEND <through the file>~#end#";
  const std::string printed = "Page 1 of 2\r\nx\r\n\r\n1<2\r\n$(touch INJECTED); `touch INJECTED` | touch INJECTED\r\n"
                              "through the file\r\n";
  const PrinterCase path[] = {{"a file, appended to", "printed.out", script, 0, "end", ""}};
  RunPrinterCases(path, {{"printed.out", "old\r\n"}}, {{"printed.out", "old\r\n" + printed}});
  const PrinterCase command[] = {
      {"a command, without a shell", "|dd of=printed.out status=none", script, 0, "end", ""}};
  RunPrinterCases(command, {}, {{"printed.out", printed}});

  // Handed over at once: a program started after the line finds it.
  vxtest::RunResult result =
      vxtest::ScriptRun("~PRINT <now>~~RUN /bin/cp :printed.out SNAP~").Setting("VELTRAX_PRINTER=printed.out").Run();
  EXPECT_EQ(result.File("SNAP"), "now\r\n");
  EXPECT_FALSE(result.HasFile("INJECTED"));
}

TEST(OutputCommands, APrinterThatCannotBeWrittenEndsTheRunAtThatPrint) {
  const std::string script = "#a#~PRINT <line>~#end#";
  const std::string at_print = "aRuntime error 160 at 0003:0001.";
  const PrinterCase cases[] = {
      {"a full device", "/dev/full", script, 160, at_print, "veltrax: /dev/full: No space left on device"},
      {"a folder", "SUB", script, 160, at_print, "veltrax: SUB: Is a directory"},
      {"a folder that does not exist", "NODIR/printed.out", script, 160, at_print,
       "veltrax: NODIR/printed.out: No such file or directory"},
      {"a command that does not exist", "|no-such-print-command -x", script, 160, at_print,
       "veltrax: no-such-print-command -x: No such file or directory"},
      {"no command at all", "|", script, 160, at_print, "No such file or directory"},
      // Started without a shell, cat takes ">" and "file" for files to read, and fails.
      {"|cat > file", "|cat > file", script, 160, "Runtime error 160 at 0003:000", "veltrax: cat > file: ", "file"},
      {"a command that takes every line and then fails", "|sh -c cat>/dev/null;exit${IFS}3", script, 160,
       "Runtime error 160 at 0003:0002.", "veltrax: sh -c cat>/dev/null;exit${IFS}3: ended with status 3"},
      {"a command that dies by a signal", "|sh -c cat>/dev/null;kill${IFS}-9${IFS}$$", script, 160,
       "Runtime error 160 at 0003:0002.", "ended by signal 9"},
      {"no ~PRINT: the destination is never reached", "|no-such-print-command", "~PRINT <a~#end#", 0, "end",
       ""},
      {"no ~PRINT: a path is never created", "never.out", "~OPEN A.TXT~#end#", 0, "end", "", "never.out"},
  };
  RunPrinterCases(cases, {{"SUB/KEEP", ""}}, {});
}

// A stand-in for lp in a folder of its own, put first on PATH.
std::string FakeLp(const std::string& body) {
  std::string folder = vxtest::MakeTemporaryDirectory();
  vxtest::WriteFile(folder + "/lp", "#!/bin/sh\n" + body);
  chmod((folder + "/lp").c_str(), 0755);
  return folder;
}

TEST(OutputCommands, WithoutASettingEachScriptLevelIsOneJobForLp) {
  std::string fake = FakeLp("echo \"$*\" >> lp.calls\ncat > job.$$\n");
  vxtest::RunResult result = vxtest::ScriptRun()
                                 .File("MAIN.VXC", "~PRINT <main 1>~~CALL CHILD~~PRINT <main 2>~")
                                 .File("CHILD.VXC", "~PRINT <child>~")
                                 .Arguments({"MAIN", "7", "X"})
                                 .Setting("PATH=" + fake + ":/usr/bin:/bin")
                                 .Run();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.File("lp.calls"), "-s\n-s\n");
  std::vector<std::string> jobs;
  for (const std::string& name : Listing(result.directory)) {
    if (name.rfind("job.", 0) == 0) jobs.push_back(result.File(name));
  }
  std::sort(jobs.begin(), jobs.end());
  EXPECT_EQ(jobs, (std::vector<std::string>{"child\r\n", "main 1\r\nmain 2\r\n"}));
}

TEST(OutputCommands, ALpThatFailsOrIsMissingIsADeviceWriteFault) {
  struct Case {
    const char* name;
    std::string path;  // PATH
    int row;
    std::string text;  // on that row
    std::string reason;
  };
  const Case cases[] = {
      {"lp takes the job and fails", FakeLp("/bin/cat > /dev/null\nexit 1\n"), 24, "Runtime error 160 at 0003:0002.",
       "veltrax: lp: ended with status 1"},
      {"no lp on PATH", vxtest::MakeTemporaryDirectory(), 1, "aRuntime error 160 at 0003:0001.",
       "veltrax: lp: No such file or directory"},
  };
  for (const Case& c : cases) {
    vxtest::RunResult result = vxtest::ScriptRun("~CLEAR~#a#~PRINT <line>~#end#").Setting("PATH=" + c.path).Run();
    EXPECT_EQ(result.exit_code, 160) << c.name;
    EXPECT_EQ(result.screen.Row(c.row), c.text) << c.name;
    EXPECT_NE(result.standard_error.find(c.reason), std::string::npos) << c.name << "\n" << result.standard_error;
  }
}

// A file that may be written but not read is appended to, not emptied.
TEST(OutputCommands, AnUnreadableFileIsKept) {
  std::string directory = vxtest::MakeTemporaryDirectory();
  chmod(directory.c_str(), 0755);
  vxtest::WriteFile(directory + "/REPORT.TXT", "old\r\n");
  chmod((directory + "/REPORT.TXT").c_str(), 0222);
  // The owner's permissions bind only another user: as root the run is nobody's.
  vxtest::RunResult result = vxtest::ScriptRun("~OPEN REPORT.TXT~~APPEND <new>~").In(directory).Unprivileged().Run();
  EXPECT_EQ(result.exit_code, 0) << result.standard_error;
  chmod((directory + "/REPORT.TXT").c_str(), 0644);
  EXPECT_EQ(result.File("REPORT.TXT"), "old\r\nnew\r\n");
}

}  // namespace
