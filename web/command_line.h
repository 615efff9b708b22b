// vxweb's command line, as both of its forms read it: words, and the page's
// name after -o or --output; "--" ends the options. Its messages too.
#pragma once

#include <string>
#include <vector>

namespace web {

inline constexpr int kExitUsage = 2;

struct CommandLine {
  std::vector<std::string> words;
  std::string page_path;  // empty: the default page's name
  bool embed = false;     // --embed: a page made to sit in another site's frame
  std::string refused;    // why the command line is wrong, or empty
};

// Reads argv[1] to argv[argc - 1].
CommandLine ReadCommandLine(int argc, char** argv);

// "vxweb: LINE" on standard error.
void Say(const std::string& line);

// The reason and the usage on standard error; the usage exit code.
int Usage(const std::string& reason, const char* usage);

}  // namespace web
