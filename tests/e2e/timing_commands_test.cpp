// ~MORE~, ~ENTER, ~TIME~, ~DATE~, ~SOUND and ~PAUSE run headless: the prompts
// and the clock in the screen dump, the tones in the VELTRAX_SOUND_FILE capture,
// the pauses against a wide margin of the wall clock. A "*" written after a
// command shows where it left the cursor.
#include <dlfcn.h>
#include <link.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "tests/support/clock.h"
#include "tests/support/files.h"
#include "tests/support/screen_check.h"
#include "tests/support/script_run.h"

namespace {

using vxtest::At;

const std::string kMorePrompt = "--Press Any Key To Continue--";  // columns 25 to 53
const std::string kEnterPrompt = "--Please Press Enter--";        // columns 29 to 50
constexpr int kRuntimeErrorReadFault = 161;
constexpr int kSampleRate = 22050;

// `text` written over `row` from `column` on.
std::string Over(std::string row, int column, const std::string& text) {
  size_t start = static_cast<size_t>(column - 1);
  if (row.size() < start + text.size()) row.resize(start + text.size(), ' ');
  row.replace(start, text.size(), text);
  return row;
}

// The loading line leaves row 24 light red: the scripts start by clearing it.
vxtest::ScriptRun Cleared(const std::string& script) { return vxtest::ScriptRun("~CLEAR~" + script); }

// ---- The prompts ----

struct PromptCase {
  const char* name;
  std::string script;
  std::string keys;
  std::vector<vxtest::ExpectedRow> rows;  // every other row is blank
  std::vector<vxtest::ExpectedSpan> spans = {};  // every other cell is light grey on black
  int exit_code = 0;
  int cursor_row = 24;  // at column 1: where an ended run leaves it, below a message it ended with
};

void RunPromptCases(std::span<const PromptCase> cases) {
  std::vector<vxtest::ScreenCase> screens;
  for (const PromptCase& c : cases) {
    screens.push_back(
        {c.name, c.script, c.rows, c.spans, 0x07, {"DEMO", "7", "X"}, 1, c.cursor_row, c.keys, c.exit_code});
  }
  vxtest::RunScreenCases(screens);
}

const PromptCase kMoreCases[] = {
    {"~MORE~ centres its prompt on row 24 and leaves the cursor on row 25", "~MORE~#*#", "x",
     {{24, At(25, kMorePrompt)}, {25, "*"}}},
    {"~More~ and ~more~ each take one key, ~MORE~ no more than one", "~More~~more~~ENTER~#*#", "xyhi\r",
     {{23, Over(At(25, kMorePrompt), 29, kEnterPrompt)}, {24, "hi"}, {25, "*"}}},
    {"~MORE ~, ~MORE!~ and ~mORE~ wait for nothing", "#a#~MORE ~~MORE!~~mORE~~More ~#*#", "", {{1, "a*"}}},
    {"~MORE~ in the current colours", "~BCOLOR1~~COLOR14~~MORE~", "x", {{24, At(25, kMorePrompt)}},
     {{24, 25, 53, 0x1E}}},
    {"a function key answers one ~MORE~ prompt, both its codes", "~MORE~#a#~MORE~#*#", "\x1bOPx",
     {{24, At(25, kMorePrompt)}, {25, "*"}}},
    {"a function key alone leaves the second ~MORE~ waiting", "~MORE~#a#~MORE~#*#", "\x1bOP",
     {{23, At(25, kMorePrompt)}, {24, "Runtime error 161 at 0002:0001."}}, {}, kRuntimeErrorReadFault, 25},
    {"a character key answers one: the second finds no key", "~MORE~#a#~MORE~#*#", "x",
     {{23, At(25, kMorePrompt)}, {24, "Runtime error 161 at 0002:0001."}}, {}, kRuntimeErrorReadFault, 25},
    {"Ctrl-C at ~MORE~", "~MORE~#b#", "\x03", {{23, At(25, kMorePrompt)}, {24, "^C"}}, {}, 255, 25},
};

TEST(TimingCommands, MorePrompt) { RunPromptCases(kMoreCases); }

const PromptCase kEnterCases[] = {
    {"~ENTER~: the prompt and the typed line scroll up one row", "~ENTER~#*#", "hello\r",
     {{23, At(29, kEnterPrompt)}, {24, "hello"}, {25, "*"}}},
    {"~ENTERPRISE~, ~Enter now~ and ~enter~ are ~ENTER", "~ENTERPRISE~~Enter now~~enter~#*#", "a\rb\rc\r",
     {{21, At(29, kEnterPrompt)},
      {22, Over("a", 29, kEnterPrompt)},
      {23, Over("b", 29, kEnterPrompt)},
      {24, "c"},
      {25, "*"}}},
    {"~eNTER~ and ~ENTEr~ wait for nothing", "#a#~eNTER~~ENTEr~~ ENTER~#*#", "", {{1, "a*"}}},
    {"~ENTER: Backspace deletes, keys without a character do nothing", "~ENTER~#*#", "ab\bc\x1b[A\x1bOPd\r",
     {{23, At(29, kEnterPrompt)}, {24, "acd"}, {25, "*"}}},
    {"~ENTER: a line feed ends the line too", "~ENTER~#*#", "hi\n",
     {{23, At(29, kEnterPrompt)}, {24, "hi"}, {25, "*"}}},
    {"~ENTER: the line read is dropped", "~ENTER~~TIME ~#*#", "~CLEAR~\r",
     {{23, At(29, kEnterPrompt)}, {24, "~CLEAR~"}, {25, "*"}}},
    {"~ENTER in the current colour; the scrolled-in row takes it too", "~YELLOW~~ENTER~#*#", "hi\r",
     {{23, At(29, kEnterPrompt)}, {24, "hi"}, {25, "*"}},
     {{23, 29, 50, 0x0E}, {24, 1, 2, 0x0E}, {25, 1, 80, 0x0E}}},
    {"~ENTER at the end of the input", "~ENTER~#*#", "ab",
     {{23, At(29, kEnterPrompt)}, {24, "abRuntime error 161 at 0002:0001."}}, {},
     kRuntimeErrorReadFault, 25},
    {"Ctrl-C at ~ENTER", "~ENTER~#b#", "ab\x03",
     {{23, At(29, kEnterPrompt)}, {24, "ab^C"}}, {}, 255, 25},
};

TEST(TimingCommands, EnterPrompt) { RunPromptCases(kEnterCases); }

// ---- The clock ----

const char kFakeTimeLibrary[] = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

struct ClockCase {
  const char* clock;  // the local time the program sees, standing still
  std::string script;
  std::string row_one;
};

const ClockCase kClockCases[] = {
    {"2024-07-05 09:05:07", "~TIME~#|#~DATE~#*#", "9:5:7|7/5/2024*"},
    {"2023-12-31 14:30:00", "~Time~#|#~Date~#*#", "14:30:0|12/31/2023*"},
    {"2001-01-01 00:00:59", "~time~#|#~date~#*#", "0:0:59|1/1/2001*"},
    {"2099-10-10 23:59:09", "~TIME~~DATE~#*#", "23:59:910/10/2099*"},
    {"2024-07-05 09:05:07", "#a#~TIME ~~TIME!~~tIME~~DATE ~~Date!~~dATE~#*#", "a*"},
};

// The interpreter as built with the shared C library: a preload reaches no static program.
TEST(TimingCommands, TimeAndDateOfAGivenClock) {
  if (access(kFakeTimeLibrary, R_OK) != 0) GTEST_SKIP() << "libfaketime is not installed";
  for (const ClockCase& c : kClockCases) {
    vxtest::RunResult result =
        Cleared(c.script)
            .Program(vxtest::ProgramPath("veltrax_dynamic"))
            .Setting(std::string("LD_PRELOAD=") + kFakeTimeLibrary)
            .Setting(std::string("FAKETIME=") + c.clock)
            .Setting("FAKETIME_DONT_FAKE_MONOTONIC=1")
            .Setting("TZ=UTC")
            .Setting("ASAN_OPTIONS=verify_asan_link_order=0")  // a sanitizer build takes the preload too
            .Run();
    ASSERT_TRUE(result.has_screen) << c.clock;
    EXPECT_EQ(result.screen.Row(1), c.row_one) << c.clock << " " << c.script;
  }
}

std::string LocalClockText(time_t when) {
  struct tm local;
  localtime_r(&when, &local);
  return std::to_string(local.tm_hour) + ":" + std::to_string(local.tm_min) + ":" +
         std::to_string(local.tm_sec) + " " + std::to_string(local.tm_mon + 1) + "/" +
         std::to_string(local.tm_mday) + "/" + std::to_string(local.tm_year + 1900);
}

TEST(TimingCommands, TimeAndDateOfTheRealClock) {
  time_t before = time(nullptr);
  vxtest::RunResult result = Cleared("~GREEN~~TIME~~WHITE~# #~DATE~").Run();
  time_t after = time(nullptr);
  ASSERT_TRUE(result.has_screen);
  std::vector<std::string> possible;
  for (time_t when = before; when <= after; ++when) possible.push_back(LocalClockText(when));
  std::string shown = result.screen.Row(1);
  EXPECT_NE(std::find(possible.begin(), possible.end(), shown), possible.end())
      << shown << ", expected " << possible.front();
  size_t blank = shown.find(' ');
  ASSERT_NE(blank, std::string::npos);
  for (size_t column = 1; column <= shown.size(); ++column) {
    uint8_t expected = column <= blank ? 0x02 : 0x0F;
    EXPECT_EQ(result.screen.Attribute(static_cast<int>(column), 1), expected) << "column " << column;
  }
}

// ---- The capture of tones ----

struct Segment {
  int frequency;  // 0 for silence
  int milliseconds;
};

int SamplesFor(int milliseconds) {
  return static_cast<int>((static_cast<int64_t>(milliseconds) * kSampleRate + 500) / 1000);
}

uint32_t LittleEndian(const std::string& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  }
  return value;
}

// The samples of a mono 16-bit 22050 Hz PCM WAV file whose sizes match its length.
bool ReadWav(const std::string& bytes, std::vector<int16_t>* samples, std::string* why) {
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0 ||
      bytes.compare(36, 4, "data") != 0) {
    *why = "no WAV header";
    return false;
  }
  if (LittleEndian(bytes, 4, 4) != bytes.size() - 8 || LittleEndian(bytes, 40, 4) != bytes.size() - 44) {
    *why = "header sizes differ from the file's";
    return false;
  }
  if (LittleEndian(bytes, 16, 4) != 16 || LittleEndian(bytes, 20, 2) != 1 || LittleEndian(bytes, 22, 2) != 1 ||
      LittleEndian(bytes, 24, 4) != kSampleRate || LittleEndian(bytes, 28, 4) != kSampleRate * 2 ||
      LittleEndian(bytes, 32, 2) != 2 || LittleEndian(bytes, 34, 2) != 16) {
    *why = "not mono 16-bit PCM at 22050 Hz";
    return false;
  }
  samples->clear();
  for (size_t at = 44; at + 1 < bytes.size(); at += 2) {
    samples->push_back(static_cast<int16_t>(LittleEndian(bytes, at, 2)));
  }
  return true;
}

// The frequency of a stretch of samples from its sign changes: two a period.
double MeasuredFrequency(const std::vector<int16_t>& samples, size_t first, size_t count) {
  int crossings = 0;
  for (size_t i = first + 1; i < first + count; ++i) {
    if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
  }
  return crossings / 2.0 / (static_cast<double>(count) / kSampleRate);
}

// The capture holds the segments one after another, each as long as it should
// be to the sample, each tone at its pitch (within the one crossing a count can
// miss) and each silence all zero.
void ExpectCapture(const std::string& wav, const std::vector<Segment>& segments, const std::string& label) {
  std::vector<int16_t> samples;
  std::string why;
  ASSERT_TRUE(ReadWav(wav, &samples, &why)) << label << ": " << why;
  size_t expected_total = 0;
  for (const Segment& segment : segments) expected_total += static_cast<size_t>(SamplesFor(segment.milliseconds));
  ASSERT_EQ(samples.size(), expected_total) << label;
  size_t first = 0;
  for (const Segment& segment : segments) {
    size_t count = static_cast<size_t>(SamplesFor(segment.milliseconds));
    if (segment.frequency == 0) {
      size_t loud = 0;
      for (size_t i = first; i < first + count; ++i) loud += samples[i] != 0;
      EXPECT_EQ(loud, 0u) << label << ": silence at sample " << first;
    } else {
      double seconds = static_cast<double>(count) / kSampleRate;
      double slack = 1.0 / seconds;  // one crossing more or fewer
      EXPECT_NEAR(MeasuredFrequency(samples, first, count), segment.frequency, slack + segment.frequency * 0.005)
          << label << ": tone at sample " << first;
      int16_t peak = 0;
      for (size_t i = first; i < first + count; ++i) peak = std::max<int16_t>(peak, samples[i]);
      EXPECT_GT(peak, 1000) << label << ": tone at sample " << first;
    }
    first += count;
  }
}

// A script and the capture it must leave.
struct SoundCase {
  const char* name;
  std::string script;
  std::vector<Segment> segments;
};

const SoundCase kSoundCases[] = {
    {"~SOUND440,250~ is 250 ms of 440 Hz", "~SOUND440,250~", {{440, 250}}},
    {"three written forms, one after another", "~SOUND440,100~~Sound880,100~~sound1000,50~",
     {{440, 100}, {880, 100}, {1000, 50}}},
    {"~sOUND is no command", "~sOUND440,100~~SOUND 440,100~", {{440, 100}}},
    {"18 Hz sounds nothing, 19 Hz does", "~SOUND18,500~~SOUND19,500~", {{0, 500}, {19, 500}}},
    {"no comma: the whole text is the duration", "~SOUND440~", {{0, 440}}},
    {"a trailing blank in the frequency: silence", "~SOUND 440 ,100~", {{0, 100}}},
    {"empty or bad frequency: silence", "~SOUND,300~~SOUNDabc,100~", {{0, 300}, {0, 100}}},
    {"bad, empty or two-comma duration: stopped at once", "~SOUND440,abc~~SOUND440,~~SOUND440,1,5~~SOUND880,50~",
     {{880, 50}}},
    {"hexadecimal fields", "~SOUND$1B8,$FA~", {{440, 250}}},
    {"fields cut to five characters", "~SOUND440,00250~~SOUND440,000250~~SOUND0000440,100~",
     {{440, 250}, {440, 25}, {0, 100}}},
    {"the low 16 bits: 66976 Hz is 1440 Hz, 65554 Hz is 18, 65786 ms is 250",
     "~SOUND66976,100~~SOUND65554,100~~SOUND440,65786~", {{1440, 100}, {0, 100}, {440, 250}}},
    {"a pause between tones is not captured", "~SOUND440,100~~PAUSE100~~SOUND880,100~", {{440, 100}, {880, 100}}},
};

std::string CaptureSetting(const std::string& directory) { return "VELTRAX_SOUND_FILE=" + directory + "/sound.wav"; }

TEST(TimingCommands, SoundCapture) {
  for (const SoundCase& c : kSoundCases) {
    std::string directory = vxtest::MakeTemporaryDirectory();
    vxtest::RunResult result = Cleared(c.script).Setting(CaptureSetting(directory)).Run();
    EXPECT_EQ(result.exit_code, 0) << c.name;
    ExpectCapture(vxtest::ReadFile(directory + "/sound.wav"), c.segments, c.name);
  }
}

TEST(TimingCommands, SoundCaptureOfAChainAndOfAQuietRun) {
  std::string directory = vxtest::MakeTemporaryDirectory();
  vxtest::WriteFile(directory + "/sound.wav", "stale samples of an earlier run");
  vxtest::RunResult result = Cleared("~SOUND440,100~~DO CHILD 1~~SOUND880,100~")
                                  .File("CHILD.VXC", "~SOUND660,100~")
                                  .Setting(CaptureSetting(directory))
                                  .Run();
  EXPECT_EQ(result.exit_code, 0);
  ExpectCapture(vxtest::ReadFile(directory + "/sound.wav"), {{440, 100}, {660, 100}, {880, 100}}, "chain");

  result = Cleared("#no tone#").Setting(CaptureSetting(directory)).Run();
  EXPECT_EQ(result.exit_code, 0);
  ExpectCapture(vxtest::ReadFile(directory + "/sound.wav"), {}, "quiet run");
}

// The capture is written when the tone starts, so a long tone is measured
// without waiting for it: once the header counts samples the program is killed.
bool WaitForCapturedSamples(const std::string& path, int timeout_ms) {
  return vxtest::WaitFor(
      [&] {
        std::string bytes = vxtest::ReadFile(path);
        return bytes.size() >= 44 && LittleEndian(bytes, 40, 4) != 0;
      },
      timeout_ms, 5);
}

// No process of the run is left, the tone process included.
bool NoProcessIn(const std::string& directory) {
  return vxtest::WaitFor([&] { return vxtest::ProcessesIn(directory).empty(); }, 3000, 20);
}

const SoundCase kLongSoundCases[] = {
    {"~SOUND1000,100000~: the duration is cut to 10000 ms", "~SOUND1000,100000~", {{1000, 10000}}},
    {"~SOUND440,-1~ sounds for 65535 ms", "~SOUND440,-1~", {{440, 65535}}},
};

TEST(TimingCommands, LongSoundCapture) {
  for (const SoundCase& c : kLongSoundCases) {
    std::string directory = vxtest::MakeTemporaryDirectory();
    std::string wav = directory + "/sound.wav";
    bool captured = false;
    vxtest::RunResult result = vxtest::ScriptRun(c.script)
                                   .Setting(CaptureSetting(directory))
                                   .WhileRunning([&](int pid, const std::string&) {
                                     captured = WaitForCapturedSamples(wav, 20000);
                                     kill(-pid, SIGKILL);
                                   })
                                   .Run();
    ASSERT_TRUE(captured) << c.name;
    EXPECT_EQ(result.exit_code, -SIGKILL) << c.name << ": the tone ended before it was measured";
    ExpectCapture(vxtest::ReadFile(wav), c.segments, c.name);
  }
}

// Ctrl-C during a tone silences it, cuts the capture where the tone stopped
// and ends the program as Ctrl-Break does; the tone process ends with it.
TEST(TimingCommands, CtrlCDuringATone) {
  std::string directory = vxtest::MakeTemporaryDirectory();
  std::string wav = directory + "/sound.wav";
  vxtest::RunResult result = vxtest::ScriptRun("#a#~SOUND440,20000~#b#")
                                 .Setting(CaptureSetting(directory))
                                 .Timeout(15)
                                 .WhileRunning([&](int pid, const std::string&) {
                                   WaitForCapturedSamples(wav, 10000);
                                   vxtest::SleepMs(200);
                                   kill(-pid, SIGINT);  // as the terminal sends it: to the whole foreground group
                                 })
                                 .Run();
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 255);
  ASSERT_TRUE(result.has_screen);
  EXPECT_EQ(result.screen.Text(), "a^C");
  std::vector<int16_t> samples;
  std::string why;
  ASSERT_TRUE(ReadWav(vxtest::ReadFile(wav), &samples, &why)) << why;
  EXPECT_GT(samples.size(), static_cast<size_t>(SamplesFor(200)));
  EXPECT_LT(samples.size(), static_cast<size_t>(SamplesFor(15000)));
  EXPECT_NEAR(MeasuredFrequency(samples, 0, samples.size()), 440, 5);
  EXPECT_TRUE(NoProcessIn(result.directory));
}

// ---- The tone on the sound device ----

// ALSA's default device made a file: what the tone process plays lands there.
TEST(TimingCommands, ToneReachesTheSoundDevice) {
  void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) GTEST_SKIP() << "libasound.so.2 is not installed";
  dlclose(library);
  std::string home = vxtest::MakeTemporaryDirectory();
  std::string played = home + "/played.raw";
  vxtest::WriteFile(home + "/.asoundrc", "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" + played +
                                             "\"\n  format \"raw\"\n}\n");
  vxtest::RunResult result = Cleared("~SOUND440,500~#done#").Setting("HOME=" + home).Run();
  EXPECT_EQ(result.exit_code, 0);
  ASSERT_TRUE(result.has_screen);
  EXPECT_EQ(result.screen.Row(1), "done");
  EXPECT_TRUE(NoProcessIn(result.directory));
  std::string bytes = vxtest::ReadFile(played);
  std::vector<int16_t> samples;
  for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
    samples.push_back(static_cast<int16_t>(LittleEndian(bytes, at, 2)));
  }
  // Real-time playback: the length is only roughly the tone's, the pitch exact.
  ASSERT_GT(samples.size(), static_cast<size_t>(SamplesFor(250)));
  EXPECT_LT(samples.size(), static_cast<size_t>(SamplesFor(2000)));
  EXPECT_NEAR(MeasuredFrequency(samples, 0, samples.size()), 440, 5);
}

// On a machine without the sound library the tones are silent and the script
// runs on: the library is hidden by a bind mount in a mount namespace.
TEST(TimingCommands, TonesWithoutTheSoundLibrary) {
  void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) GTEST_SKIP() << "libasound.so.2 is not installed: nothing to hide";
  struct link_map* map = nullptr;
  char resolved[4096] = {};
  bool found = dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && realpath(map->l_name, resolved) != nullptr;
  dlclose(library);
  if (!found || geteuid() != 0 || access("/usr/bin/unshare", X_OK) != 0) {
    GTEST_SKIP() << "needs root and unshare to hide the sound library";
  }
  std::string directory = vxtest::MakeTemporaryDirectory();
  vxtest::RunResult result = vxtest::ScriptRun("~SOUND440,300~~SOUND880,300~#done#")
                                 .Program("/usr/bin/unshare")
                                 .Arguments({"-m", "/bin/sh", "-c",
                                             std::string("mount --bind /dev/null ") + resolved + " || exit 99; exec " +
                                                 vxtest::ProgramPath("veltrax") + " DEMO 7 X"})
                                 .Setting(CaptureSetting(directory))
                                 .Run();
  if (result.exit_code == 99) GTEST_SKIP() << "this machine allows no bind mount";
  EXPECT_EQ(result.exit_code, 0);
  ASSERT_TRUE(result.has_screen);
  EXPECT_EQ(result.screen.Row(1), "done");
  ExpectCapture(vxtest::ReadFile(directory + "/sound.wav"), {{440, 300}, {880, 300}}, "without the library");
  EXPECT_TRUE(NoProcessIn(result.directory));
}

// ---- Durations, against a wide margin ----

struct DurationCase {
  const char* name;
  std::string script;
  int at_least_ms;
  int below_ms;
};

// Each bound is far from the time a wrong reading would take.
const DurationCase kDurationCases[] = {
    {"~PAUSE in three forms, decimal and hexadecimal", "~PAUSE500~~Pause$1F4~~pause500~", 1500, 15000},
    {"pauses that do nothing", "~PAUSE~~PAUSE5 000~~PAUSEabc~~PAUSE0~~PAUSE5000 ~~pAUSE5000~~PAUSE 5000x~", 0,
     2500},
    {"~PAUSE70000~ waits 4464 ms", "~PAUSE70000~", 4464, 30000},
    {"~SOUND waits its duration, tone or silence", "~SOUND440,500~~SOUND18,500~~SOUND440~", 1440, 15000},
};

TEST(TimingCommands, Durations) {
  for (const DurationCase& c : kDurationCases) {
    int64_t started = vxtest::NowMs();
    vxtest::RunResult result = Cleared(c.script + "#*#").Run();
    int64_t elapsed = vxtest::NowMs() - started;
    EXPECT_EQ(result.exit_code, 0) << c.name;
    EXPECT_EQ(result.screen.Row(1), "*") << c.name;
    EXPECT_GE(elapsed, c.at_least_ms) << c.name;
    EXPECT_LT(elapsed, c.below_ms) << c.name;
  }
}

// Ctrl-C ends a pause at once; ~PAUSE-1~ is a long pause, not an error.
TEST(TimingCommands, CtrlCDuringAPause) {
  for (const char* script : {"#a#~PAUSE30000~#b#", "#a#~PAUSE-1~#b#"}) {
    vxtest::RunResult result = vxtest::ScriptRun(script)
                                   .Timeout(20)
                                   .WhileRunning([](int pid, const std::string&) {
                                     vxtest::SleepMs(1500);
                                     kill(-pid, SIGINT);
                                   })
                                   .Run();
    EXPECT_FALSE(result.timed_out) << script;
    EXPECT_EQ(result.exit_code, 255) << script;
    ASSERT_TRUE(result.has_screen) << script;
    EXPECT_EQ(result.screen.Text(), "a^C") << script;
  }
}

}  // namespace
