// Tones and their devices: the PC speaker, then ALSA's default device, then
// the terminal bell, once a tone; a session over SSH never sounds on the host.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/pty.h"

namespace {

const std::string kTwoTones = "~SOUND440,50~~SOUND660,50~~SOUND10,50~#played#~MORE~";

int Bells(const std::string& output) {
  int count = 0;
  for (char byte : output) count += byte == '\a';
  return count;
}

struct Played {
  std::string output;
  std::string opened;  // what the programs opened, by strace, when traced
};

Played Play(const std::vector<std::string>& environment, bool traced = false, const std::string& veltrax = "veltrax") {
  std::string directory = vxtest::MakeTemporaryDirectory();
  vxtest::WriteFile(directory + "/DEMO.VXC", kTwoTones);
  std::vector<std::string> command = {veltrax, "DEMO", "7", "X"};
  if (traced) {
    command = {"/usr/bin/strace", "-f", "-qq", "-e", "trace=open,openat", "-o", directory + "/opened",
               vxtest::ProgramPath("veltrax"), "DEMO", "7", "X"};
  }
  vxtest::PtyProgram program(directory, command, environment);
  program.WaitForOutput("Continue--", 10000);
  program.Send("x");
  program.WaitForExit(10000);
  return Played{program.Output(), traced ? vxtest::ReadFile(directory + "/opened") : ""};
}

TEST(SoundDevices, WithoutADeviceEveryToneRingsTheBellOnce) {
  struct Case {
    const char* name;
    std::vector<std::string> environment;
    int bells;
  };
  const Case kCases[] = {
      // An empty ALSA configuration has no default device; a container has no PC speaker.
      {"no device answers", {"ALSA_CONFIG_PATH=/dev/null"}, 2},
      {"the bell asked for", {"VELTRAX_SOUND_DEVICE=bell"}, 2},
      {"nothing asked for", {"VELTRAX_SOUND_DEVICE=none"}, 0},
      {"a session over SSH", {"SSH_CONNECTION=192.0.2.1 50000 192.0.2.2 22"}, 2},
      {"a session over SSH that asked for nothing", {"SSH_CONNECTION=192.0.2.1 50000 192.0.2.2 22",
                                                    "VELTRAX_SOUND_DEVICE=none"}, 0},
  };
  for (const Case& c : kCases) {
    Played run = Play(c.environment);
    EXPECT_NE(run.output.find("played"), std::string::npos) << c.name;
    EXPECT_EQ(Bells(run.output), c.bells) << c.name;
  }
}

TEST(SoundDevices, ASessionOverSshOpensNoSoundDevice) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  auto sound_opened = [](const std::string& opened) {
    return opened.find("libasound") != std::string::npos || opened.find("/dev/snd") != std::string::npos ||
           opened.find("/dev/input") != std::string::npos;
  };
  // Asked even for ALSA, a remote session rings the bell and opens nothing of sound.
  Played remote = Play({"SSH_CONNECTION=192.0.2.1 50000 192.0.2.2 22", "VELTRAX_SOUND_DEVICE=alsa"}, true);
  ASSERT_NE(remote.opened.find("DEMO.VXC"), std::string::npos) << "the trace caught no open at all";
  EXPECT_FALSE(sound_opened(remote.opened)) << remote.opened;
  EXPECT_EQ(Bells(remote.output), 2);
  // The same run at the host's own terminal looks for the devices: the trace sees it.
  Played local = Play({"VELTRAX_SOUND_DEVICE=auto"}, true);
  EXPECT_TRUE(sound_opened(local.opened)) << local.opened;
}

// The programs play on ALSA's device through their tone helper, found in
// libexec/veltrax/ beside their bin/: a veltrax copied alone plays on no device.
TEST(SoundDevices, TonesNeedTheToneHelperBesideTheProgram) {
  if (access("/usr/lib/x86_64-linux-gnu/libasound.so.2", R_OK) != 0) GTEST_SKIP() << "libasound.so.2 is not installed";
  std::string home = vxtest::MakeTemporaryDirectory();
  std::string played = home + "/played.raw";
  vxtest::WriteFile(home + "/.asoundrc", "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" + played +
                                             "\"\n  format \"raw\"\n}\n");
  std::string alone = vxtest::MakeTemporaryDirectory() + "/bin";
  ASSERT_EQ(mkdir(alone.c_str(), 0755), 0);
  vxtest::WriteFile(alone + "/veltrax", vxtest::ReadFile(vxtest::ProgramPath("veltrax")));
  ASSERT_EQ(chmod((alone + "/veltrax").c_str(), 0755), 0);
  struct Case {
    const char* name;
    std::string program;
    const char* device;
    bool sounded;
    int bells;
  };
  const Case kCases[] = {
      {"as built, on ALSA's device", "veltrax", "VELTRAX_SOUND_DEVICE=alsa", true, 0},
      {"alone, ALSA asked for: silence", alone + "/veltrax", "VELTRAX_SOUND_DEVICE=alsa", false, 0},
      {"alone, any device: the bell", alone + "/veltrax", "VELTRAX_SOUND_DEVICE=auto", false, 2},
  };
  for (const Case& c : kCases) {
    unlink(played.c_str());
    Played run = Play({"HOME=" + home, c.device}, false, c.program);
    EXPECT_NE(run.output.find("played"), std::string::npos) << c.name;
    EXPECT_EQ(access(played.c_str(), F_OK) == 0, c.sounded) << c.name;
    EXPECT_EQ(Bells(run.output), c.bells) << c.name;
  }
}

// The helper is no command: started by hand it says so and does nothing.
TEST(SoundDevices, TheToneHelperRunByHandSaysWhatItIs) {
  vxtest::ProgramRun by_hand;
  by_hand.program = vxtest::BinDirectory() + "/../libexec/veltrax/vxtone";
  by_hand.arguments = {"auto", "1"};
  vxtest::RunResult result = vxtest::Run(by_hand);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.standard_error.find("vxtone: plays the tones of the program that starts it"), std::string::npos)
      << result.standard_error;
}

}  // namespace
