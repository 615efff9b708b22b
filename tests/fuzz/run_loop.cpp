// Fuzz target: the run loop and every command over arbitrary script bytes,
// with arbitrary keys. The input is the script, then "\n--keys--\n" and the
// keys (no keys without it). Each input runs on a console of its own, its
// keys on standard input, its files in a sandbox emptied afterwards; every
// way out of the program comes back here.
#include <dirent.h>
#include <fcntl.h>
#include <setjmp.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "interpreter/run_loop.h"
#include "interpreter/variables.h"
#include "language/script.h"
#include "process/console.h"
#include "process/chain.h"
#include "os/fuzzing.h"
#include "process/lifecycle.h"
#include "tests/fuzz/outputs_nowhere.h"

namespace {

constexpr std::string_view kKeysMark = "\n--keys--\n";
// A pipe holds this much without a reader.
constexpr size_t kMaxKeys = 60000;

jmp_buf g_way_out;
std::string g_sandbox;
int g_sandbox_fd = -1;
int g_home_fd = -1;  // the working directory outside a run

[[noreturn]] void ComeBack(int code) { longjmp(g_way_out, code + 1); }

void Check(bool condition) {
  if (!condition) abort();
}

void KeysOnStandardInput(std::string_view keys) {
  int ends[2];
  Check(pipe(ends) == 0);
  size_t count = keys.size() < kMaxKeys ? keys.size() : kMaxKeys;
  Check(write(ends[1], keys.data(), count) == static_cast<ssize_t>(count));
  close(ends[1]);
  dup2(ends[0], STDIN_FILENO);
  close(ends[0]);
}

void EmptySandbox() {
  DIR* directory = opendir(g_sandbox.c_str());
  if (directory == nullptr) return;
  while (struct dirent* entry = readdir(directory)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    std::string path = g_sandbox + "/" + entry->d_name;
    if (unlink(path.c_str()) != 0) rmdir(path.c_str());
  }
  closedir(directory);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/veltrax-fuzz-XXXXXX";
  Check(mkdtemp(pattern.data()) != nullptr);
  g_sandbox = pattern;
  g_sandbox_fd = open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  g_home_fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  Check(g_sandbox_fd >= 0 && g_home_fd >= 0);
  fuzzing::SetSandbox(g_sandbox_fd);
  atexit([] {
    EmptySandbox();
    rmdir(g_sandbox.c_str());
  });
  fuzzing::SetExitHandler(ComeBack);
  fuzz::SendOutputsNowhere();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t mark = input.find(kKeysMark);
  std::string_view script = input.substr(0, mark);
  std::string_view keys = mark == std::string_view::npos ? std::string_view{} : input.substr(mark + kKeysMark.size());
  if (script.size() > language::kScriptCapacity) script = script.substr(0, language::kScriptCapacity);

  Check(fchdir(g_sandbox_fd) == 0);
  process::Reset();
  console::InitialiseDetached();
  KeysOnStandardInput(keys);
  for (interpreter::Variable& variable : interpreter::VariableTable) variable.Clear();
  interpreter::CurrentToken.Clear();
  std::memcpy(language::ScriptBuffer, script.data(), script.size());
  language::ScriptLength = static_cast<uint16_t>(script.size());

  if (setjmp(g_way_out) == 0) {
    interpreter::RunScript();
    Check(interpreter::ScriptPosition == language::ScriptLength + 1);
    process::Exit(0);
  }
  const screen::Screen& screen = chain::State().screen;
  Check(screen.cursor_column >= 1 && screen.cursor_column <= screen::kColumns);
  Check(screen.cursor_row >= 1 && screen.cursor_row <= screen::kRows);
  process::Reset();
  EmptySandbox();
  Check(fchdir(g_home_fd) == 0);
  return 0;
}
