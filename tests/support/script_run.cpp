// The builder only gathers; program_run.cpp forks, feeds the keys and waits.
#include "tests/support/script_run.h"

#include <utility>

namespace vxtest {

ScriptRun::ScriptRun(const std::string& script) {
  run_.files["DEMO.VXC"] = script;
  run_.arguments = {"DEMO", "7", "X"};
}

ScriptRun& ScriptRun::Program(const std::string& program) {
  run_.program = program;
  return *this;
}

ScriptRun& ScriptRun::Arguments(const std::vector<std::string>& arguments) {
  run_.arguments = arguments;
  return *this;
}

ScriptRun& ScriptRun::Keys(const std::string& keys) {
  run_.keys = keys;
  return *this;
}

ScriptRun& ScriptRun::KeysFrom(const std::string& path) {
  run_.keys_from = path;
  return *this;
}

ScriptRun& ScriptRun::File(const std::string& path, const std::string& bytes) {
  run_.files[path] = bytes;
  return *this;
}

ScriptRun& ScriptRun::Files(const vxtest::Files& files) {
  for (const auto& [path, bytes] : files) run_.files[path] = bytes;
  return *this;
}

ScriptRun& ScriptRun::Setting(const std::string& name_value) {
  run_.environment.push_back(name_value);
  return *this;
}

ScriptRun& ScriptRun::In(const std::string& directory) {
  run_.directory = directory;
  return *this;
}

ScriptRun& ScriptRun::Timeout(int seconds) {
  run_.timeout_seconds = seconds;
  return *this;
}

ScriptRun& ScriptRun::Unprivileged() {
  run_.unprivileged = true;
  return *this;
}

ScriptRun& ScriptRun::WhileRunning(std::function<void(int pid, const std::string& directory)> hook) {
  run_.while_running = std::move(hook);
  return *this;
}

RunResult ScriptRun::Run() const { return vxtest::Run(run_); }

const std::string& ScriptRun::Prepare() {
  if (run_.directory.empty()) run_.directory = MakeTemporaryDirectory();
  for (const auto& [path, bytes] : run_.files) WriteFile(run_.directory + "/" + path, bytes);
  return run_.directory;
}

std::string ScriptRun::CommandLine() const {
  std::string line;
  for (const std::string& setting : run_.environment) {
    size_t equals = setting.find('=');  // an assignment only when the name stands unquoted
    line += setting.substr(0, equals + 1) + ShellQuote(setting.substr(equals + 1)) + " ";
  }
  line += ShellQuote(ProgramPath(run_.program));
  for (const std::string& argument : run_.arguments) line += " " + ShellQuote(argument);
  return line;
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace vxtest
