// The environment a started program inherits: this program's, less the
// settings named, with one added; rebuilt in place when it is rebuilt again,
// and set the ordinary way when it is too large to rebuild.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "os/os.h"
#include "process/child.h"

namespace {

std::vector<std::string> Settings() {
  std::vector<std::string> settings;
  for (char** entry = os::Environment(); *entry != nullptr; ++entry) settings.push_back(*entry);
  return settings;
}

// Runs `body` with `settings` as the environment, and gives the test's own back.
template <typename Body>
void WithEnvironment(std::vector<std::string>& settings, Body body) {
  std::vector<char*> entries;
  for (std::string& setting : settings) entries.push_back(setting.data());
  entries.push_back(nullptr);
  char** own = os::Environment();
  os::UseEnvironment(entries.data());
  body();
  os::UseEnvironment(own);
}

TEST(StartedEnvironment, DropsTheNamedSettingsOnlyAndAddsOne) {
  std::vector<std::string> settings = {"VELTRAX_CONSOLE_FD=7", "HOME=/home/reader", "VELTRAX_WATCH_FD=9",
                                       "VELTRAX_CONSOLE_FDX=1", "VELTRAX_CONSOLE_FD"};
  WithEnvironment(settings, [] {
    char added[] = "VELTRAX_WATCH_FD=12";
    process::PublishSettings({"VELTRAX_CONSOLE_FD", "VELTRAX_WATCH_FD"}, added);
    EXPECT_EQ(Settings(), (std::vector<std::string>{"HOME=/home/reader", "VELTRAX_CONSOLE_FDX=1",
                                                    "VELTRAX_CONSOLE_FD", "VELTRAX_WATCH_FD=12"}));
    // Rebuilt from itself: nothing doubled, nothing lost.
    char again[] = "VELTRAX_CONSOLE_FD=3";
    process::PublishSettings({"VELTRAX_CONSOLE_FD"}, again);
    EXPECT_EQ(Settings(), (std::vector<std::string>{"HOME=/home/reader", "VELTRAX_CONSOLE_FDX=1",
                                                    "VELTRAX_CONSOLE_FD", "VELTRAX_WATCH_FD=12",
                                                    "VELTRAX_CONSOLE_FD=3"}));
    process::PublishSettings({"VELTRAX_CONSOLE_FD"}, nullptr);
    EXPECT_EQ(getenv("VELTRAX_CONSOLE_FD"), nullptr);
    EXPECT_STREQ(getenv("VELTRAX_WATCH_FD"), "12");
  });
}

TEST(StartedEnvironment, TooLargeToRebuildIsSetTheOrdinaryWay) {
  std::vector<std::string> settings;
  for (int i = 0; i < 5000; ++i) settings.push_back("SETTING_" + std::to_string(i) + "=x");
  settings.push_back("VELTRAX_CONSOLE_FD=7");
  WithEnvironment(settings, [] {
    char added[] = "VELTRAX_WATCH_FD=12";
    process::PublishSettings({"VELTRAX_CONSOLE_FD"}, added);
    EXPECT_EQ(getenv("VELTRAX_CONSOLE_FD"), nullptr);
    EXPECT_STREQ(getenv("VELTRAX_WATCH_FD"), "12");
    EXPECT_STREQ(getenv("SETTING_4999"), "x");
    EXPECT_EQ(Settings().size(), 5001u);
  });
}

}  // namespace
