// Fork, exec and wait, with a time limit; the dump is read from its own file.
#include "tests/support/program_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "tests/support/clock.h"

extern char** environ;

namespace vxtest {

bool Screen::Parse(const std::string& dump) {
  rows.clear();
  size_t position = 0;
  auto next_line = [&](std::string* line) {
    size_t end = dump.find('\n', position);
    if (end == std::string::npos) return false;
    *line = dump.substr(position, end - position);
    position = end + 1;
    return true;
  };
  std::string line;
  for (int row = 0; row < 25; ++row) {
    if (!next_line(&line)) return false;
    rows.push_back(line);
  }
  for (int row = 0; row < 25; ++row) {
    if (!next_line(&line) || line.size() != 160) return false;
    for (int column = 0; column < 80; ++column) {
      attributes[row][column] =
          static_cast<uint8_t>(std::stoi(line.substr(static_cast<size_t>(column) * 2, 2), nullptr, 16));
    }
  }
  if (!next_line(&line)) return false;
  if (sscanf(line.c_str(), "cursor %d %d", &cursor_column, &cursor_row) != 2) return false;
  bright_backgrounds = false;
  if (position == dump.size()) return true;
  bright_backgrounds = next_line(&line) && line == "bright backgrounds";
  return bright_backgrounds && position == dump.size();
}

std::string Screen::Row(int row) const {
  std::string text = rows.at(static_cast<size_t>(row - 1));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string Screen::Text() const {
  std::vector<std::string> trimmed;
  // A program that died before its dump has no rows: nothing to tell then.
  for (int row = 1; row <= static_cast<int>(rows.size()); ++row) trimmed.push_back(Row(row));
  while (!trimmed.empty() && trimmed.back().empty()) trimmed.pop_back();
  std::string text;
  for (size_t i = 0; i < trimmed.size(); ++i) {
    if (i > 0) text += "\n";
    text += trimmed[i];
  }
  return text;
}

std::vector<Screen> PageDumps(const std::string& folder, int count) {
  std::vector<Screen> pages;
  for (int page = 1; page <= count; ++page) {
    char name[32];
    std::snprintf(name, sizeof name, "/page-%03d.dump", page);
    Screen screen;
    if (!screen.Parse(ReadFile(folder + name))) break;
    pages.push_back(screen);
  }
  return pages;
}

bool RunResult::HasFile(const std::string& name) const {
  struct stat info;
  return stat((directory + "/" + name).c_str(), &info) == 0;
}

std::string RunResult::File(const std::string& name) const { return ReadFile(directory + "/" + name); }

std::string BinDirectory() {
  const char* setting = getenv("VELTRAX_BIN_DIR");
  if (setting != nullptr && *setting != '\0') return setting;
#ifdef VELTRAX_BIN_DIR
  return VELTRAX_BIN_DIR;
#else
  return "build/bin";
#endif
}

std::string ProgramPath(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  return BinDirectory() + "/" + program;
}

std::vector<ProcessInFolder> ProcessesIn(const std::string& directory) {
  std::vector<ProcessInFolder> found;
  DIR* processes = opendir("/proc");
  if (processes == nullptr) return found;
  while (dirent* entry = readdir(processes)) {
    pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    std::string base = std::string("/proc/") + entry->d_name;
    char target[4096];
    ssize_t length = readlink((base + "/cwd").c_str(), target, sizeof target - 1);
    if (length <= 0 || std::string(target, static_cast<size_t>(length)) != directory) continue;
    length = readlink((base + "/exe").c_str(), target, sizeof target - 1);
    found.push_back({pid, length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string()});
  }
  closedir(processes);
  return found;
}

RunResult Run(const ProgramRun& run) {
  RunResult result;
  result.directory = run.directory.empty() ? MakeTemporaryDirectory() : run.directory;
  for (const auto& [name, bytes] : run.files) WriteFile(result.directory + "/" + name, bytes);
  std::string scratch = MakeTemporaryDirectory();
  std::string dump_path = scratch + "/screen.dump";
  std::string keys_path = scratch + "/keys";
  std::string out_path = scratch + "/stdout";
  std::string err_path = scratch + "/stderr";
  WriteFile(keys_path, run.keys);

  std::vector<std::string> environment;
  auto overridden = [&](const std::string& setting) {
    std::string name = setting.substr(0, setting.find('=') + 1);
    for (const std::string& own : run.environment) {
      if (own.rfind(name, 0) == 0) return true;
    }
    return false;
  };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string setting = *entry;
    if (setting.rfind("VELTRAX_", 0) == 0) continue;  // no setting of the test's own leaks in
    if (overridden(setting)) continue;
    environment.push_back(setting);
  }
  environment.push_back("VELTRAX_SCREEN_DUMP=" + dump_path);
  for (const std::string& setting : run.environment) environment.push_back(setting);
  std::vector<char*> envp;
  for (std::string& setting : environment) envp.push_back(setting.data());
  envp.push_back(nullptr);

  std::string path = ProgramPath(run.program);
  std::vector<std::string> arguments = {path};
  for (const std::string& argument : run.arguments) arguments.push_back(argument);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  bool drop = run.unprivileged && geteuid() == 0;
  if (drop) {
    chmod(scratch.c_str(), 0777);
    chmod(result.directory.c_str(), 0777);
  }
  std::string input_path = run.keys_from.empty() ? keys_path : result.directory + "/" + run.keys_from;
  pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    int input = open(input_path.c_str(), O_RDONLY);
    int output = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int error = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(input, 0);
    dup2(output, 1);
    dup2(error, 2);
    if (chdir(result.directory.c_str()) != 0) _exit(126);
    if (drop && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  int64_t deadline = NowMs() + int64_t{run.timeout_seconds} * 1000;
  if (run.while_running) run.while_running(child, result.directory);
  int status = 0;
  bool ended = WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; },
                       static_cast<int>(deadline - NowMs()), 2);
  if (!ended) {
    kill(-child, SIGKILL);
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    result.timed_out = true;
  }
  if (WIFEXITED(status)) {
    result.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.exit_code = -WTERMSIG(status);
  }
  result.standard_output = ReadFile(out_path);
  result.standard_error = ReadFile(err_path);
  std::string dump = ReadFile(dump_path);
  result.has_screen = !dump.empty() && result.screen.Parse(dump);
  unlink(dump_path.c_str());
  unlink(keys_path.c_str());
  unlink(out_path.c_str());
  unlink(err_path.c_str());
  rmdir(scratch.c_str());
  return result;
}

}  // namespace vxtest
