// veltrax --watch on a real terminal: a save brings the author back to the
// page they were reading with the new text, by every way editors save; a
// save that takes the keys elsewhere stops at the last wait they still
// reach; the run's own files and the editors' litter reload nothing; the
// watch ends as any run, and sleeps while nothing changes.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <string>

#include "tests/support/clock.h"
#include "tests/support/files.h"
#include "tests/support/script_run.h"
#include "tests/support/tmux.h"

namespace {

std::string Pages(int count, const std::string& tag) {
  std::string script;
  for (int page = 1; page <= count; ++page) script += "~CLEAR~#page " + std::to_string(page) + " " + tag + "#~MORE~";
  return script;
}

// "Veltrax: SCRIPT reloaded HH:MM:SS" and then `findings`.
bool IsReloadedTitle(const std::string& title, const std::string& script, const std::string& findings) {
  std::string start = "Veltrax: " + script + " reloaded ";
  if (title.size() != start.size() + 8 + findings.size() || title.rfind(start, 0) != 0 || !title.ends_with(findings)) {
    return false;
  }
  std::string clock = title.substr(start.size(), 8);
  for (size_t i = 0; i < clock.size(); ++i) {
    if (i % 3 == 2 ? clock[i] != ':' : !std::isdigit(static_cast<unsigned char>(clock[i]))) return false;
  }
  return clock < "24:00:00";
}

enum class Save { kInPlace, kRenamedAway, kRenamedIntoPlace, kVisibleNewFileRenamed };

// `bytes` saved as `name` the way editors save: written over the file, the
// file renamed to a backup and written anew (vim with backupcopy=no), or a new
// file renamed over it; a new file of a name that is no editor's litter is a
// save of its own, and the rename a second one at once.
void SaveAs(Save how, const std::string& directory, const std::string& name, const std::string& bytes) {
  std::string path = directory + "/" + name;
  if (how == Save::kRenamedAway) {
    ASSERT_EQ(rename(path.c_str(), (path + "~").c_str()), 0);
  }
  if (how == Save::kRenamedIntoPlace || how == Save::kVisibleNewFileRenamed) {
    std::string fresh = directory + (how == Save::kRenamedIntoPlace ? "/." : "/") + name + ".new";
    vxtest::WriteFile(fresh, bytes);
    ASSERT_EQ(rename(fresh.c_str(), path.c_str()), 0);
    return;
  }
  vxtest::WriteFile(path, bytes);
}

// The watching program (vxwatch, which veltrax --watch became) and every
// level of its run, in the test's folder.
std::vector<pid_t> WatchProcesses(const std::string& directory) {
  std::vector<pid_t> found;
  for (const vxtest::ProcessInFolder& process : vxtest::ProcessesIn(directory)) {
    if (process.executable.ends_with("/veltrax") || process.executable.ends_with("/vxwatch")) {
      found.push_back(process.pid);
    }
  }
  return found;
}

pid_t ParentOf(pid_t pid) {
  std::string stat = vxtest::ReadFile("/proc/" + std::to_string(pid) + "/stat");
  size_t end = stat.rfind(')');  // after the command's name, which may hold anything
  if (end == std::string::npos) return 0;
  int parent = 0;
  char state = 0;
  return sscanf(stat.c_str() + end + 1, " %c %d", &state, &parent) == 2 ? parent : 0;
}

long VoluntarySwitches(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
  }
  return -1;
}

class Watch {
 public:
  explicit Watch(const vxtest::Files& files, const std::string& script = "SHOW") {
    vxtest::ScriptRun run = vxtest::ScriptRun().Files(files).Arguments({"--watch", script, "7"});
    directory_ = run.Prepare();
    output_ = vxtest::MakeTemporaryDirectory() + "/output";
    terminal_.CopyOutputTo(output_);
    terminal_.RunAndHold(directory_, run.CommandLine(), "echo; printf AFTER-EXIT");
  }
  vxtest::Tmux& terminal() { return terminal_; }
  std::string Output() const { return vxtest::ReadFile(output_); }  // every byte the pane was sent
  const std::string& directory() const { return directory_; }
  void Save(const std::string& name, const std::string& bytes, ::Save how = ::Save::kInPlace) {
    SaveAs(how, directory_, name, bytes);
  }
  // The first level of the run now: a new one after every reload.
  pid_t RunPid() const {
    std::vector<pid_t> processes = WatchProcesses(directory_);
    pid_t watcher = 0;
    for (pid_t pid : processes) {
      if (vxtest::ReadFile("/proc/" + std::to_string(pid) + "/cmdline").find("--watch") != std::string::npos) {
        watcher = pid;
      }
    }
    for (pid_t pid : processes) {
      if (watcher != 0 && ParentOf(pid) == watcher) return pid;
    }
    return 0;
  }
  bool Shows(const std::string& text) { return terminal_.WaitForText(text); }
  // The watch ended with `code`, the terminal as a shell expects it.
  void ExpectEnd(int code, const std::string& label = "") {
    EXPECT_EQ(terminal_.WaitForExit(), code) << label << "\n" << terminal_.Capture();
    ASSERT_TRUE(terminal_.WaitForText("AFTER-EXIT")) << terminal_.Capture();
    EXPECT_EQ(terminal_.ProblemsAfterExit("AFTER-EXIT"), "") << terminal_.Capture();
  }
  // A key typed, and what it leads to shown.
  bool TurnTo(const std::string& text) {
    terminal_.Type("x");
    return terminal_.WaitForText(text);
  }

 private:
  std::string directory_;
  std::string output_;
  vxtest::Tmux terminal_;
};

TEST(TerminalWatch, ASaveOnPageThreeShowsPageThreeWithTheNewText) {
  REQUIRE_TMUX();
  for (Save how : {Save::kInPlace, Save::kRenamedAway, Save::kRenamedIntoPlace, Save::kVisibleNewFileRenamed}) {
    SCOPED_TRACE(static_cast<int>(how));
    Watch watch({{"SHOW.VXC", Pages(4, "as first written")}});
    vxtest::Tmux& terminal = watch.terminal();
    ASSERT_TRUE(watch.Shows("page 1 as first written")) << terminal.Capture();
    EXPECT_EQ(terminal.PaneTitle(), "Veltrax: SHOW.VXC watched, 0 vxcheck findings");
    ASSERT_TRUE(watch.TurnTo("page 2 as first written")) << terminal.Capture();
    ASSERT_TRUE(watch.TurnTo("page 3 as first written")) << terminal.Capture();
    watch.Save("SHOW.VXC", Pages(4, "as saved") + "~COLOUR 7~", how);
    ASSERT_TRUE(watch.Shows("page 3 as saved")) << terminal.Capture();
    EXPECT_NE(terminal.CaptureScreen().Row(24).find("--Press Any Key To Continue--"), std::string::npos);
    EXPECT_TRUE(IsReloadedTitle(terminal.PaneTitle(), "SHOW.VXC", ", 1 vxcheck finding")) << terminal.PaneTitle();
    // The keys go on from there.
    ASSERT_TRUE(watch.TurnTo("page 4 as saved")) << terminal.Capture();
    // No run asks where the cursor is (each starts at 1,1 of a cleared
    // terminal): the answer to a run ended before it came would be keys of the next.
    EXPECT_EQ(watch.Output().find("\x1b[6n"), std::string::npos);
    terminal.Keys({"C-\\\\"});
    watch.ExpectEnd(131);
  }
}

TEST(TerminalWatch, KeysThatNoLongerFitStopAtTheLastWaitTheyReach) {
  REQUIRE_TMUX();
  struct {
    const char* label;
    std::string saved;
    const char* shown;       // the page the run stops at
    const char* typed;       // there, then Enter when `line`
    bool line;
    const char* then_shown;  // what follows it
  } cases[] = {
      {"a page removed", Pages(2, "kept"), "page 2 kept", "x", false, "Veltrax Command Script Language"},
      {"a page that now asks for a line", "~CLEAR~#page 1 kept#~MORE~~CLEAR~#name: #~GET N~~CLEAR~#hello #~USE N~~MORE~",
       "name:", "Ann", true, "hello Ann"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Watch watch({{"SHOW.VXC", Pages(3, "before")}});
    vxtest::Tmux& terminal = watch.terminal();
    ASSERT_TRUE(watch.Shows("page 1 before")) << terminal.Capture();
    ASSERT_TRUE(watch.TurnTo("page 2 before")) << terminal.Capture();
    ASSERT_TRUE(watch.TurnTo("page 3 before")) << terminal.Capture();
    watch.Save("SHOW.VXC", c.saved, Save::kRenamedAway);
    ASSERT_TRUE(watch.Shows(c.shown)) << terminal.Capture();
    // Not a key of the replay went past that wait, nor into it.
    EXPECT_EQ(terminal.CaptureScreen().Row(1), c.shown) << terminal.Capture();
    terminal.Type(c.typed, c.line);
    ASSERT_TRUE(watch.Shows(c.then_shown)) << terminal.Capture();
    if (std::string(c.label) == "a page removed") watch.ExpectEnd(0, "the run's end ends the watch");
  }
}

// Back in the script a menu called, and out of it by Ctrl-C as in any run.
TEST(TerminalWatch, ASaveOfACalledScriptComesBackIntoIt) {
  REQUIRE_TMUX();
  Watch watch({{"SHOW.VXC", "~CLEAR~#the menu#~MORE~~CALL PART 7 X~~CLEAR~#the menu again#~MORE~"},
               {"PART.VXC", Pages(3, "of the part")}});
  vxtest::Tmux& terminal = watch.terminal();
  ASSERT_TRUE(watch.Shows("the menu")) << terminal.Capture();
  ASSERT_TRUE(watch.TurnTo("page 1 of the part")) << terminal.Capture();
  ASSERT_TRUE(watch.TurnTo("page 2 of the part")) << terminal.Capture();
  watch.Save("PART.VXC", Pages(3, "of the part, saved"));
  ASSERT_TRUE(watch.Shows("page 2 of the part, saved")) << terminal.Capture();
  EXPECT_TRUE(terminal.PaneTitle().ends_with(", 0 vxcheck findings")) << terminal.PaneTitle();
  terminal.Keys({"C-c"});
  ASSERT_TRUE(watch.Shows("the menu again")) << terminal.Capture();
  // A Ctrl-C that left a level is replayed too.
  watch.Save("SHOW.VXC", "~CLEAR~#the menu#~MORE~~CALL PART 7 X~~CLEAR~#the menu, saved#~MORE~");
  ASSERT_TRUE(watch.Shows("the menu, saved")) << terminal.Capture();
  terminal.Keys({"C-c"});
  watch.ExpectEnd(255);
}

TEST(TerminalWatch, TheRunsOwnFilesAndEditorsLitterReloadNothing) {
  REQUIRE_TMUX();
  Watch watch({{"SHOW.VXC", "~OPEN SEEN.LOG~~APPEND <one>~" + Pages(1, "first") +
                                "~OPEN SEEN.LOG~~APPEND <two>~" + Pages(1, "second")}});
  vxtest::Tmux& terminal = watch.terminal();
  ASSERT_TRUE(watch.Shows("page 1 first")) << terminal.Capture();
  pid_t run = watch.RunPid();
  ASSERT_NE(run, 0);
  terminal.Type("x");  // the run writes SEEN.LOG
  ASSERT_TRUE(watch.Shows("page 1 second")) << terminal.Capture();
  for (const char* litter : {".SHOW.VXC.swp", "4913", "SHOW.VXC~", "#SHOW.VXC#"}) {
    vxtest::WriteFile(watch.directory() + "/" + litter, "litter");
  }
  vxtest::SleepMs(500);
  EXPECT_EQ(watch.RunPid(), run) << "reloaded";
  EXPECT_EQ(terminal.PaneTitle(), "Veltrax: SHOW.VXC watched, 0 vxcheck findings");
  // A text beside the scripts is the author's.
  vxtest::WriteFile(watch.directory() + "/NOTES.TXT", "notes");
  ASSERT_TRUE(vxtest::WaitFor([&] { return watch.RunPid() != run && watch.RunPid() != 0; }, 5000, 20));
  ASSERT_TRUE(vxtest::WaitFor([&] { return terminal.PaneTitle().find(" reloaded ") != std::string::npos; }, 5000, 20));
  EXPECT_TRUE(IsReloadedTitle(terminal.PaneTitle(), "SHOW.VXC", "")) << "no script was saved: " << terminal.PaneTitle();
  ASSERT_TRUE(watch.Shows("page 1 second")) << terminal.Capture();
}

// Idle, before and after a reload, every process of the watch sleeps: not one
// of them is woken in 5 s.
TEST(TerminalWatch, NoWakeUpWhileNothingChanges) {
  REQUIRE_TMUX();
  Watch watch({{"SHOW.VXC", "~CALL PART 7 X~"}, {"PART.VXC", Pages(2, "waiting")}});
  vxtest::Tmux& terminal = watch.terminal();
  ASSERT_TRUE(watch.Shows("page 1 waiting")) << terminal.Capture();
  for (const char* moment : {"first run", "after a reload"}) {
    SCOPED_TRACE(moment);
    vxtest::SleepMs(300);  // the title's vxcheck done, the frame written
    std::vector<pid_t> processes = WatchProcesses(watch.directory());
    ASSERT_EQ(processes.size(), 3u) << "the watcher and two levels";
    std::vector<long> before;
    for (pid_t pid : processes) before.push_back(VoluntarySwitches(pid));
    vxtest::SleepMs(5000);
    for (size_t i = 0; i < processes.size(); ++i) {
      EXPECT_EQ(VoluntarySwitches(processes[i]), before[i]) << "process " << i << " was woken";
    }
    watch.Save("PART.VXC", Pages(2, "waiting, saved"));
    ASSERT_TRUE(watch.Shows("page 1 waiting, saved")) << terminal.Capture();
  }
}

}  // namespace
