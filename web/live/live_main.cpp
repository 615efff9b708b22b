// vxweb --live FOLDER SCRIPT [COLOUR [ANY]] [-o PAGE.html]: the command line,
// the folder and the font read, the page written, the messages and exit codes.
#include "web/live/live_main.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fonts/psf_font.h"
#include "web/command_line.h"
#include "web/files.h"
#include "web/live/folder.h"
#include "web/live/live_page.h"

namespace web::live {
namespace {

constexpr int kExitWritten = 0;
constexpr int kExitFailed = 1;

constexpr const char* kUsage = "Usage: vxweb --live FOLDER SCRIPT [COLOUR [ANY]] [--embed] [-o PAGE.html]\n";

using web::Say;

int Usage(const std::string& reason) { return web::Usage(reason, kUsage); }

std::string BaseName(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// WELCOME or WELCOME.VXC as welcome.html.
std::string DefaultPage(const std::string& script) {
  std::string name = BaseName(script);
  size_t dot = name.find('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name + ".html";
}

}  // namespace

int RunLive(int argc, char** argv) {
  web::CommandLine command_line = web::ReadCommandLine(argc, argv);
  if (!command_line.refused.empty()) return Usage(command_line.refused);
  const std::vector<std::string>& words = command_line.words;
  std::string page_path = command_line.page_path;
  if (words.empty()) return Usage("no folder given");
  if (words.size() < 2) return Usage("no script given");
  if (words.size() > 4) return Usage("more words than SCRIPT COLOUR ANY");
  const std::string& folder_path = words[0];
  if (page_path.empty()) page_path = DefaultPage(words[1].empty() ? "veltrax" : words[1]);

  PackedFolder folder;
  std::string reason;
  if (!PackFolder(folder_path, page_path, folder, reason)) {
    Say(folder_path + ": " + reason);
    return kExitFailed;
  }
  for (const std::string& name : folder.passed_over) {
    Say(folder_path + "/" + name + ": not a regular file: left out of the page");
  }
  // An empty SCRIPT is none: the interpreter asks for one, as veltrax alone does.
  std::string script = words[1].empty() ? std::string() : FindScript(folder, words[1]);
  if (!words[1].empty() && script.empty()) {
    Say(folder_path + ": no script " + words[1] + " in the folder");
    return kExitFailed;
  }

  fonts::Font font;
  fonts::FontError font_error;
  const char* setting = std::getenv("VELTRAX_FONT");
  std::string font_path = setting != nullptr && *setting != '\0' ? setting : fonts::kDefaultFontPath;
  if (!fonts::LoadFont(font_path.c_str(), &font, &font_error)) {
    if (font_error.missing && font_path == fonts::kDefaultFontPath) {
      font_error.reason += std::string(" (install the ") + fonts::kDefaultFontPackage + " package)";
    }
    Say(font_path + ": " + font_error.reason);
    return kExitFailed;
  }

  LiveShow show;
  show.arguments.assign(words.begin() + 1, words.end());
  show.title = OneCharacterAByte(BaseName(folder_path) + (script.empty() ? "" : ": " + script));
  show.folder = &folder;
  show.font = &font;
  show.embed = command_line.embed;
  if (!ReplaceFile(page_path, MakeLivePage(show), reason)) {
    Say(page_path + ": " + reason);
    return kExitFailed;
  }
  return kExitWritten;
}

}  // namespace web::live
