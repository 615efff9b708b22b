// Nothing lost: vxsplit, vxconv and a script appending lines are killed
// outright (SIGKILL) at moments spread over their runs. Every byte a program
// had reported is in its files, and nothing else is: at most the start of
// what was being written when the kill came. A script reports a line by
// printing its number after the ~APPEND; vxsplit and vxconv report on the
// screen, which the test reads from a console state it shares with them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "process/chain.h"
#include "tests/support/clock.h"
#include "tests/support/script_run.h"

namespace {

// A console state made by the test and inherited by the program, as a
// calling interpreter's would be: the screen stays readable after the kill.
class SharedScreen {
 public:
  SharedScreen() {
    fd_ = memfd_create("vxtest-console", MFD_ALLOW_SEALING);  // inherited across exec on purpose
    if (fd_ < 0 || ftruncate(fd_, sizeof(chain::SharedState)) != 0) return;
    void* memory = mmap(nullptr, sizeof(chain::SharedState), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (memory == MAP_FAILED) return;
    state_ = static_cast<chain::SharedState*>(memory);
    chain::InitialiseState(*state_);
  }
  ~SharedScreen() {
    if (state_ != nullptr) munmap(state_, sizeof(chain::SharedState));
    if (fd_ >= 0) close(fd_);
  }
  bool Ready() const { return state_ != nullptr; }
  std::string Setting() const { return "VELTRAX_CONSOLE_FD=" + std::to_string(fd_); }
  // Row `row` (1-based) as bytes, trailing blanks cut.
  std::string Row(int row) const {
    std::string text;
    for (int column = 0; column < screen::kColumns; ++column) {
      text += static_cast<char>(state_->screen.cells[row - 1][column].character);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

 private:
  int fd_ = -1;
  chain::SharedState* state_ = nullptr;
};

// The number written at `column` of `text` (1-based), or -1.
long NumberAt(const std::string& text, size_t column) {
  if (text.size() < column || text[column - 1] < '0' || text[column - 1] > '9') return -1;
  return std::stol(text.substr(column - 1));
}

// Delays spread over a run of `length_ms`, from a fixed seed.
std::vector<int> KillMoments(int count, int length_ms) {
  std::vector<int> moments;
  uint32_t state = 2024;
  for (int i = 0; i < count; ++i) {
    state = state * 1103515245u + 12345u;
    moments.push_back(static_cast<int>((state >> 8) % static_cast<uint32_t>(length_ms)));
  }
  return moments;
}

// Runs with `setting` and kills the program after `delay_ms`.
vxtest::RunResult RunKilledAfter(vxtest::ScriptRun run, int delay_ms, const std::string& setting) {
  return run.Setting(setting)
      .WhileRunning([delay_ms](int pid, const std::string&) {
        vxtest::SleepMs(delay_ms);
        kill(pid, SIGKILL);
      })
      .Run();
}

// How long a run takes when nothing stops it.
int RunLengthMs(const vxtest::ScriptRun& run) {
  int64_t start = vxtest::NowMs();
  vxtest::RunResult result = run.Run();
  int64_t end = vxtest::NowMs();
  EXPECT_EQ(result.exit_code, 0) << result.standard_error;
  return static_cast<int>(end - start);
}

std::string Line(int number) {
  std::string line = "line " + std::to_string(number);
  // Every seventh line is a long one, of more than 200 bytes.
  if (number % 7 == 0) line += " " + std::string(200, static_cast<char>('a' + number % 26));
  return line;
}

// Splits text into its CR LF lines; `rest` gets what follows the last line end.
std::vector<std::string> Lines(const std::string& text, std::string* rest) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  *rest = text.substr(start);
  return lines;
}

TEST(NothingLost, AppendedLinesSurviveAKillAtAnyMoment) {
  const int kLines = 400;
  std::string script = "~OPEN LOG.TXT~";
  for (int number = 1; number <= kLines; ++number) {
    script += "~APPEND <" + Line(number) + ">~~PRINT <" + std::to_string(number) + ">~~PAUSE2~";
  }
  ASSERT_LT(script.size(), 32670u);
  int killed = 0;
  for (int delay_ms : KillMoments(16, 900)) {  // the run takes about a second
    std::string directory = vxtest::MakeTemporaryDirectory();
    vxtest::RunResult result =
        RunKilledAfter(vxtest::ScriptRun(script).In(directory), delay_ms, "VELTRAX_PRINTER=" + directory + "/REPORTED");
    std::string label = "killed after " + std::to_string(delay_ms) + " ms";
    if (result.exit_code == -SIGKILL) ++killed;

    std::string log_rest;
    std::vector<std::string> logged = Lines(result.File("LOG.TXT"), &log_rest);
    std::string reported_rest;
    std::vector<std::string> reported = Lines(result.File("REPORTED"), &reported_rest);
    for (size_t i = 0; i < logged.size(); ++i) {
      ASSERT_EQ(logged[i], Line(static_cast<int>(i) + 1)) << label;
    }
    // The kill may cut the line being written, and only that one.
    std::string next = Line(static_cast<int>(logged.size()) + 1);
    EXPECT_EQ(next.substr(0, log_rest.size()), log_rest) << label;
    ASSERT_LE(reported.size(), logged.size()) << label << ": a line was reported before it was in the file";
    for (size_t i = 0; i < reported.size(); ++i) {
      ASSERT_EQ(reported[i], std::to_string(i + 1)) << label;
    }
  }
  // Most runs end by the kill, not by themselves.
  EXPECT_GE(killed, 12);
}

}  // namespace

namespace {

std::string EntryName(int number) {
  char name[16];
  snprintf(name, sizeof name, "E%03d", number);
  return name;
}

std::string EntryBody(int number) {
  std::string body = "\r\n~CLEAR~ #entry " + std::to_string(number) + "#\r\n";
  for (int i = 0; i < 3000 * (number % 3 + 1); ++i) body += static_cast<char>('a' + (i + number) % 26);
  return body + "\r\n";
}

// The byte count on the progress row says how much of the current script is
// in its file; the scripts before it are whole, none after it exists.
TEST(NothingLost, VxsplitKilledAtAnyMomentKeepsEveryByteItCounted) {
  const int kEntries = 12;
  std::string linked = "linked scripts\r\n";
  for (int number = 1; number <= kEntries; ++number) {
    linked += "%" + EntryName(number) + "%" + EntryBody(number) + "|\r\n";
  }
  vxtest::ScriptRun run = vxtest::ScriptRun().Program("vxsplit").Arguments({"LINKED"}).File("LINKED.VXL", linked);
  int length_ms = RunLengthMs(run);
  ASSERT_GT(length_ms, 20) << "too quick to be killed in the middle";
  int counted = 0;
  for (int delay_ms : KillMoments(12, length_ms)) {
    SharedScreen screen;
    ASSERT_TRUE(screen.Ready());
    vxtest::RunResult result = RunKilledAfter(run, delay_ms, screen.Setting());
    std::string label = "killed after " + std::to_string(delay_ms) + " ms";
    std::string progress = screen.Row(12);
    // "Deriving Script E007.VXC From LINKED.VXL", the byte count at column 70.
    int current = 0;
    long count = -1;
    if (progress.rfind("Deriving Script E", 0) == 0 && progress.size() >= 20) {
      current = std::atoi(progress.substr(17, 3).c_str());
      count = NumberAt(progress, 70);
    }
    if (count > 0) ++counted;
    for (int number = 1; number <= kEntries; ++number) {
      std::string file = EntryName(number) + ".VXC";
      std::string body = EntryBody(number);
      if (result.exit_code == 0 || number < current) {
        EXPECT_EQ(result.File(file), body) << label << ": " << file;
      } else if (number == current) {
        std::string written = result.File(file);
        EXPECT_EQ(body.substr(0, written.size()), written) << label << ": " << file << " holds something else";
        if (count > 0) {
          EXPECT_GE(static_cast<long>(written.size()), count - 1) << label << ": " << file << " lost bytes";
        }
      } else {
        EXPECT_FALSE(result.HasFile(file)) << label << ": " << file << " before its progress line";
      }
    }
  }
  EXPECT_GE(counted, 6) << "the kills came too early or too late to test much";
}

// The parts a long text was converted into, one after another.
std::string PartsOf(const vxtest::RunResult& result) {
  std::string parts = result.File("OUT.VXC");
  for (int number = 2; result.HasFile("OUT-" + std::to_string(number) + ".VXC"); ++number) {
    parts += result.File("OUT-" + std::to_string(number) + ".VXC");
  }
  return parts;
}

// The line count on row 12 says how many lines are in the scripts: the files
// are the converted scripts up to at least that line.
TEST(NothingLost, VxconvKilledAtAnyMomentKeepsEveryLineItCounted) {
  const int kLines = 30000;
  std::string text;
  std::string full = "~CLEAR~ #\r\n";
  for (int number = 1; number <= kLines; ++number) {
    std::string line = "text line " + std::to_string(number) + std::string(static_cast<size_t>(number % 60), '.');
    text += line + "\r\n";
    full += line + "\r\n";
    if (number % 22 == 0) full += "# ~XY29,24~ ~MORE~ ~CLEAR~ #\r\n";
  }
  full += "# ~XY29,24~ ~MORE~ ~CLEAR~ Program Converted from Text to Veltrax Command Script\r\n";
  vxtest::ScriptRun run =
      vxtest::ScriptRun().Program("vxconv").Arguments({"TEXT.TXT", "OUT.VXC"}).File("TEXT.TXT", text);
  // A run to its end: its parts, joined where one starts the next, are the text's script.
  std::string whole = PartsOf(run.Run());
  std::string joined = whole;
  for (int number = 2;; ++number) {
    std::string seam = "# ~XY29,24~ ~MORE~ ~CLEAR~ ~+KEEP~~DO OUT-" + std::to_string(number) + ".VXC 1~\r\n~CLEAR~ #\r\n";
    size_t at = joined.find(seam);
    if (at == std::string::npos) break;
    joined.replace(at, seam.size(), "# ~XY29,24~ ~MORE~ ~CLEAR~ #\r\n");
  }
  ASSERT_EQ(joined, full);
  int length_ms = RunLengthMs(run);
  ASSERT_GT(length_ms, 20) << "too quick to be killed in the middle";
  int counted = 0;
  for (int delay_ms : KillMoments(12, length_ms)) {
    SharedScreen screen;
    ASSERT_TRUE(screen.Ready());
    vxtest::RunResult result = RunKilledAfter(run, delay_ms, screen.Setting());
    std::string label = "killed after " + std::to_string(delay_ms) + " ms";
    std::string written = PartsOf(result);
    // A write that crosses a page may be cut by the kill: the file may end
    // inside the line after the last one counted.
    EXPECT_EQ(whole.substr(0, written.size()), written) << label << ": the scripts hold something else";
    long next_line = NumberAt(screen.Row(12), 17);
    if (screen.Row(12).rfind("Converting Line ", 0) != 0) next_line = -1;
    if (next_line > 1) {
      ++counted;
      std::string end_of_it = "text line " + std::to_string(next_line - 1) +
                              std::string(static_cast<size_t>((next_line - 1) % 60), '.') + "\r\n";
      EXPECT_NE(written.find(end_of_it), std::string::npos) << label << ": line " << next_line - 1 << " was counted";
    }
  }
  EXPECT_GE(counted, 6) << "the kills came too early or too late to test much";
}

}  // namespace
