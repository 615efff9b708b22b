// Where the terminal's entry is found: the folders searched in their order,
// both layouts, and the names and files that are passed over.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "terminal/terminal_keys.h"
#include "tests/support/files.h"
#include "tests/support/terminfo_entries.h"

namespace {

// The settings a case makes; the others are unset. "@" stands for the
// case's folder.
struct Case {
  const char* name;
  std::optional<std::string> term;
  std::map<std::string, std::string> settings;
  std::map<std::string, std::string> files;  // path below the folder: "sun", "cons25", "fifo", "dir" or bytes
  std::string f1;                            // the F1 key read, "" for no entry
};

const char* const kSettings[] = {"TERM", "TERMINFO", "TERMINFO_DIRS", "HOME"};

std::string Expand(const std::string& text, const std::string& folder) {
  std::string out;
  for (char c : text) out += c == '@' ? folder : std::string(1, c);
  return out;
}

TEST(TerminalEntry, IsFoundWhereNcursesLooksForIt) {
  const std::string kSun = "\x1b[224z", kCons25 = "\x1b[M";
  const Case kCases[] = {
      {"the system's folders", "cons25", {{"HOME", "@"}}, {}, kCons25},
      {"$TERMINFO, by first letter", "vxterm", {{"TERMINFO", "@/a"}}, {{"a/v/vxterm", "sun"}}, kSun},
      {"$TERMINFO, by its code in hexadecimal", "vxterm", {{"TERMINFO", "@/a"}}, {{"a/76/vxterm", "sun"}}, kSun},
      {"~/.terminfo", "vxterm", {{"HOME", "@/home"}}, {{"home/.terminfo/v/vxterm", "sun"}}, kSun},
      {"the second folder of $TERMINFO_DIRS", "vxterm", {{"TERMINFO_DIRS", "@/none::@/b"}},
       {{"b/v/vxterm", "sun"}}, kSun},
      {"$TERMINFO before the system's folders", "cons25", {{"TERMINFO", "@/a"}}, {{"a/c/cons25", "sun"}}, kSun},
      {"$TERMINFO before ~/.terminfo", "vxterm", {{"TERMINFO", "@/a"}, {"HOME", "@/home"}},
       {{"a/v/vxterm", "cons25"}, {"home/.terminfo/v/vxterm", "sun"}}, kCons25},
      {"a file that is no entry is passed over", "vxterm", {{"TERMINFO", "@/a"}, {"TERMINFO_DIRS", "@/b"}},
       {{"a/v/vxterm", "#!/bin/sh\n"}, {"b/v/vxterm", "sun"}}, kSun},
      {"a FIFO is passed over without a wait", "vxterm", {{"TERMINFO", "@/a"}, {"TERMINFO_DIRS", "@/b"}},
       {{"a/v/vxterm", "fifo"}, {"b/v/vxterm", "sun"}}, kSun},
      {"a folder is passed over", "vxterm", {{"TERMINFO", "@/a"}, {"TERMINFO_DIRS", "@/b"}},
       {{"a/v/vxterm", "dir"}, {"b/v/vxterm", "sun"}}, kSun},
      {"a name with a slash climbs out of no folder", "v/../../sun", {{"TERMINFO", "@/a"}},
       {{"a/v/v", "dir"}, {"a/sun", "sun"}}, ""},
      {"a name of dots", "..", {{"TERMINFO", "@/a"}}, {{"a/./..", "dir"}}, ""},
      {"a name no entry has", "no-such-terminal", {}, {}, ""},
      {"an empty name", "", {}, {}, ""},
      {"no TERM", std::nullopt, {}, {}, ""},
  };
  std::map<std::string, std::optional<std::string>> saved;
  for (const char* name : kSettings) {
    const char* value = getenv(name);
    saved[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  }
  const std::string sun = vxtest::ReadFile(vxtest::InstalledEntry("sun"));
  const std::string cons25 = vxtest::ReadFile(vxtest::InstalledEntry("cons25"));
  for (const Case& c : kCases) {
    std::string folder = vxtest::MakeTemporaryDirectory();
    for (const auto& [path, content] : c.files) {
      std::string full = folder + "/" + path;
      if (content == "dir") {
        vxtest::WriteFile(full + "/.keep", "");
      } else if (content == "fifo") {
        vxtest::WriteFile(full, "");
        unlink(full.c_str());
        ASSERT_EQ(mkfifo(full.c_str(), 0600), 0) << full;
      } else {
        vxtest::WriteFile(full, content == "sun" ? sun : content == "cons25" ? cons25 : content);
      }
    }
    for (const char* name : kSettings) unsetenv(name);
    if (c.term) setenv("TERM", c.term->c_str(), 1);
    for (const auto& [name, value] : c.settings) setenv(name.c_str(), Expand(value, folder).c_str(), 1);
    terminal::ForgetOwnKeys();
    const keys::TerminalKeys* own = terminal::OwnKeys();
    std::string f1;
    for (int i = 0; own != nullptr && i < own->count; ++i) {
      if (own->rows[i].scan_code == 59) f1.assign(reinterpret_cast<const char*>(own->rows[i].bytes), own->rows[i].length);
    }
    EXPECT_EQ(f1, c.f1) << c.name;
    EXPECT_EQ(own != nullptr, !c.f1.empty()) << c.name;
  }
  for (const auto& [name, value] : saved) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  terminal::ForgetOwnKeys();
}

}  // namespace
