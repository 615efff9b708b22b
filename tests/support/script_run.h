// The one way a test says what to run: this script, these arguments, these
// keys, these files and settings; then it runs headless, or its folder and
// command line go to a terminal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace vxtest {

class ScriptRun {
 public:
  // veltrax with no file and no argument.
  ScriptRun() = default;
  // DEMO.VXC holding `script`, run as "veltrax DEMO 7 X": light grey, no closing screen.
  explicit ScriptRun(const std::string& script);

  ScriptRun& Program(const std::string& program);  // vxsplit, vxconv, vxcheck, or a path
  ScriptRun& Arguments(const std::vector<std::string>& arguments);
  ScriptRun& Keys(const std::string& keys);  // standard input
  // Standard input from a file of the folder, say a FIFO that the test
  // writes while the program runs, instead of the keys.
  ScriptRun& KeysFrom(const std::string& path);
  ScriptRun& File(const std::string& path, const std::string& bytes);
  ScriptRun& Files(const vxtest::Files& files);
  ScriptRun& Setting(const std::string& name_value);  // NAME=VALUE
  // Runs in this folder rather than a fresh one; the files are written into it.
  ScriptRun& In(const std::string& directory);
  ScriptRun& Timeout(int seconds);
  // As nobody when the tests run as root, so that file permissions bind it.
  ScriptRun& Unprivileged();
  // Called once the program has started, with its process id and folder.
  ScriptRun& WhileRunning(std::function<void(int pid, const std::string& directory)> hook);

  // Headless, with VELTRAX_SCREEN_DUMP; a fresh folder each time unless In or
  // Prepare fixed one.
  RunResult Run() const;
  // For a terminal: writes the files into the folder (a fresh one unless In
  // named one), keeps that folder for later runs and returns it.
  const std::string& Prepare();
  // The settings and the command line, quoted for a shell.
  std::string CommandLine() const;

 private:
  ProgramRun run_;
};

// `text` quoted for a POSIX shell.
std::string ShellQuote(const std::string& text);

}  // namespace vxtest
