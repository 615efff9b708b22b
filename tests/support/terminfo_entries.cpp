// The installed terminfo entries, read by the product's reader and by tput.
#include "tests/support/terminfo_entries.h"

#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "tests/support/files.h"
#include "tests/support/script_run.h"
#include "text/terminfo.h"

namespace vxtest {

const KeyCapability kKeyCapabilities[23] = {
    {"kf1", 59},    {"kf2", 60},   {"kf3", 61},   {"kf4", 62},   {"kf5", 63},   {"kf6", 64},
    {"kf7", 65},    {"kf8", 66},   {"kf9", 67},   {"kf10", 68},  {"kf11", 133}, {"kf12", 134},
    {"khome", 71},  {"kcuu1", 72}, {"kpp", 73},   {"kcub1", 75}, {"kcuf1", 77}, {"kend", 79},
    {"kcud1", 80},  {"knp", 81},   {"kich1", 82}, {"kdch1", 83}, {"kcbt", 15},
};

std::string InstalledEntry(const std::string& name) {
  if (name.empty()) return "";
  for (const char* folder : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    std::string path = std::string(folder) + "/" + name[0] + "/" + name;
    if (access(path.c_str(), R_OK) == 0) return path;
  }
  return "";
}

namespace {

int ReadFromString(void* context, uint32_t offset, uint8_t* out, int length) {
  const std::string& bytes = *static_cast<const std::string*>(context);
  if (offset >= bytes.size() || length <= 0) return 0;
  size_t count = std::min(bytes.size() - offset, static_cast<size_t>(length));
  std::memcpy(out, bytes.data() + offset, count);
  return static_cast<int>(count);
}

}  // namespace

bool ReadEntryKeys(const std::string& path, keys::TerminalKeys* out) {
  std::string bytes = ReadFile(path);
  return terminfo::ReadKeys(ReadFromString, &bytes, out);
}

std::optional<std::string> TputString(const std::string& name, const std::string& capability) {
  std::string command = "tput -T " + ShellQuote(name) + " " + ShellQuote(capability) + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string text;
  char buffer[256];
  size_t count;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, count);
  int status = pclose(pipe);
  // tput ends with 1 for a capability the entry lacks.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

}  // namespace vxtest
