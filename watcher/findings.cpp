// The findings counted by vxcheck's own checks, each script checked as vxcheck
// checks it; a script the file layer fails to read counts none.
#include "watcher/findings.h"

#include <csetjmp>
#include <cstring>

#include "checker/rules.h"
#include "checker/script_file.h"
#include "devices/text_file.h"
#include "os/os.h"
#include "terminal/title.h"
#include "text/bounded_string.h"

namespace watcher {
namespace {

long g_warnings = 0;
devices::TextFileHandle* g_open = nullptr;  // the script being read
std::jmp_buf g_failed;

void Count(const char*, const checker::Finding& finding) {
  if (checker::InfoOf(finding.rule).severity == checker::Severity::kWarning) ++g_warnings;
}

// A read that fails would end the program: it ends the check of its script
// instead. Nothing between here and the check needs its destructor run.
[[noreturn]] void FailCheck(int, devices::IoSite, int, std::string_view, std::string_view) {
  std::longjmp(g_failed, 1);
}
size_t NoLine(char*, size_t) { return 0; }
void NoConsole(std::string_view) {}
void Opened(devices::TextFileHandle* handle) { g_open = handle; }
void Closed(devices::TextFileHandle* handle) {
  if (g_open == handle) g_open = nullptr;
}

bool IsScript(std::string_view name, std::string_view script) {
  if (name == script) return true;
  if (name.size() < 4) return false;
  return UpperCased<4>(name.substr(name.size() - 4)).View() == ".VXC";
}

void CheckOne(const char* path, int home) {
  if (setjmp(g_failed) == 0) {
    checker::CheckScriptFile(path, home, Count);
    return;
  }
  if (g_open != nullptr) g_open->CloseQuietly();
  os::ChangeFolder(home);
}

// The title's text, cut where it would not fit.
class TitleText {
 public:
  void Add(std::string_view part) { AppendCut(text_, sizeof text_, &length_, part); }
  void AddNumber(long number, size_t digits) {
    char written[24];
    size_t count = FormatDecimal(number, written);
    for (size_t pad = count; pad < digits; ++pad) Add("0");
    Add(std::string_view(written, count));
  }
  std::string_view View() const { return std::string_view(text_, length_); }

 private:
  char text_[511];
  size_t length_ = 0;
};

}  // namespace

long CountFindings(const char* folder, std::string_view script, const FileName* names, int count) {
  int home = os::OpenFile(".", os::kReadOnly | os::kFolder);
  if (home < 0) return -1;
  devices::SetFileServices(devices::FileServices{NoLine, NoConsole, FailCheck, Opened, Closed});
  long checked = 0;
  g_warnings = 0;
  for (int i = 0; i < count; ++i) {
    if (!IsScript(names[i].View(), script)) continue;
    ++checked;
    // Each script named from the current folder, as the run names them.
    char path[os::kPathCapacity];
    size_t length = std::strlen(folder);
    if (length + 1 + names[i].Size() >= sizeof path) continue;
    std::memcpy(path, folder, length);
    path[length] = '/';
    std::memcpy(path + length + 1, names[i].Data(), names[i].Size());
    path[length + 1 + names[i].Size()] = '\0';
    CheckOne(path, home);
  }
  os::Close(home);
  return checked > 0 ? g_warnings : -1;
}

void ShowTitle(std::string_view script, bool reloaded, long findings) {
  TitleText text;
  text.Add("Veltrax: ");
  text.Add(script);
  if (reloaded) {
    os::LocalTime now = os::LocalNow();
    text.Add(" reloaded ");
    text.AddNumber(now.hour, 2);
    text.Add(":");
    text.AddNumber(now.minute, 2);
    text.Add(":");
    text.AddNumber(now.second, 2);
  } else {
    text.Add(" watched");
  }
  if (findings >= 0) {
    text.Add(", ");
    text.AddNumber(findings, 1);
    text.Add(findings == 1 ? " vxcheck finding" : " vxcheck findings");
  }
  title::Show(text.View());
}

}  // namespace watcher
