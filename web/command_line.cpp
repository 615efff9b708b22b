// vxweb's command line and its messages.
#include "web/command_line.h"

#include <cstdio>

namespace web {

CommandLine ReadCommandLine(int argc, char** argv) {
  CommandLine line;
  bool options_end = false;
  for (int i = 1; i < argc && line.refused.empty(); ++i) {
    std::string argument = argv[i];
    if (!options_end && argument == "--") {
      options_end = true;
    } else if (!options_end && (argument == "-o" || argument == "--output")) {
      if (i + 1 >= argc) {
        line.refused = argument + " needs the name of the page";
      } else if (!line.page_path.empty()) {
        line.refused = "one page at a time";
      } else {
        line.page_path = argv[++i];
        if (line.page_path.empty()) line.refused = "the page's name is empty";
      }
    } else if (!options_end && argument == "--embed") {
      line.embed = true;
    } else if (!options_end && argument.size() > 1 && argument[0] == '-') {
      line.refused = "unknown option " + argument;
    } else {
      line.words.push_back(argument);
    }
  }
  return line;
}

void Say(const std::string& line) {
  std::string text = "vxweb: " + line + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
}

int Usage(const std::string& reason, const char* usage) {
  Say(reason);
  std::fputs(usage, stderr);
  return kExitUsage;
}

}  // namespace web
