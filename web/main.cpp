// vxweb: one self-contained web page from a recording of a run, the player,
// the recording and its chapters inlined.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "web/cast.h"
#include "web/command_line.h"
#include "web/files.h"
#include "web/live/live_main.h"
#include "web/page.h"
#include "web/player.h"

namespace {

constexpr int kExitWritten = 0;
constexpr int kExitFailed = 1;

constexpr const char* kVersion = "vxweb " VELTRAX_VERSION " (Veltrax recordings as web pages)\n";
constexpr const char* kUsage =
    "Usage: vxweb RECORDING.cast [--embed] [-o PAGE.html]\n"
    "       vxweb --live FOLDER SCRIPT [COLOUR [ANY]] [--embed] [-o PAGE.html]\n";
constexpr const char* kHelp =
    "Usage: vxweb RECORDING.cast [--embed] [-o PAGE.html]\n"
    "       vxweb --live FOLDER SCRIPT [COLOUR [ANY]] [--embed] [-o PAGE.html]\n"
    "Writes one web page that plays the recording of a Veltrax run (asciicast\n"
    "version 2) with the player inlined, each wait for the reader a chapter.\n"
    "The page needs no network and no server: open it from the file.\n"
    "\n"
    "  -o PAGE   the page to write (\"-\" for standard output); by default the\n"
    "            recording's name with .html\n"
    "  --embed   a page made for another site's <iframe>: the screen alone,\n"
    "            filling the frame, keys only once the visitor clicks into it\n"
    "\n"
    "The player is looked for in VELTRAX_PLAYER_DIR, then where Veltrax is\n"
    "installed.\n"
    "With --live the page runs the show itself: what veltrax SCRIPT COLOUR ANY\n"
    "runs in FOLDER, the interpreter and every file of the folder inlined.\n"
    "Exit code: 0 written, 1 not written, 2 a wrong command line.\n"
    "See vxweb(1).\n";

using web::Say;

int Usage(const std::string& reason) { return web::Usage(reason, kUsage); }

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithoutExtension(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return has_extension ? path.substr(0, dot) : path;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    return kExitWritten;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs(kVersion, stdout);
    return kExitWritten;
  }
  if (argc >= 2 && std::strcmp(argv[1], "--live") == 0) return web::live::RunLive(argc - 1, argv + 1);
  web::CommandLine command_line = web::ReadCommandLine(argc, argv);
  if (!command_line.refused.empty()) return Usage(command_line.refused);
  const std::vector<std::string>& names = command_line.words;
  std::string page_path = command_line.page_path;
  if (names.empty()) return Usage("no recording given");
  if (names.size() > 1) return Usage("one recording at a time");
  const std::string& recording_path = names[0];

  std::string recording;
  std::string reason;
  if (!web::ReadWholeFile(recording_path, recording, reason)) {
    Say(recording_path + ": " + reason);
    return kExitFailed;
  }
  // The player reads the header as JSON, which a byte order mark is not.
  if (recording.rfind("\xEF\xBB\xBF", 0) == 0) recording.erase(0, 3);
  web::Cast cast;
  web::CastError error;
  if (!web::ReadCast(recording, cast, error)) {
    Say(recording_path + (error.line > 0 ? ":" + std::to_string(error.line) : "") + ": " + error.reason);
    return kExitFailed;
  }
  for (int line : cast.late_output_lines) {
    Say(recording_path + ":" + std::to_string(line) +
        ": warning: output at the very time of the marker before it: that chapter shows it too");
  }
  web::PlayerBundle player;
  if (!web::FindPlayer(player, reason)) {
    Say(reason);
    return kExitFailed;
  }
  if (page_path.empty()) page_path = WithoutExtension(recording_path) + ".html";
  if (page_path != "-" && web::SameFile(page_path, recording_path)) {
    Say(page_path + ": that is the recording itself; name the page with -o");
    return kExitFailed;
  }
  std::string page = web::MakePage(cast, recording, player, WithoutExtension(BaseName(recording_path)),
                                 command_line.embed);
  if (!web::ReplaceFile(page_path, page, reason)) {
    Say(page_path + ": " + reason);
    return kExitFailed;
  }
  return kExitWritten;
}
