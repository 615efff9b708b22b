// The player's bundle: its two files, looked for where a setting, an
// installation or a build put them.
#include "web/player.h"

#include <cstdlib>
#include <vector>

#include "os/os.h"
#include "web/files.h"

namespace web {
namespace {

constexpr const char* kScriptName = "asciinema-player.min.js";
constexpr const char* kStyleName = "asciinema-player.css";

std::string ExecutableFolder() {
  char path[os::kPathCapacity];
  if (!os::RealPath(os::OwnExecutable(), path)) return "";
  std::string real(path);
  return real.substr(0, real.rfind('/'));
}

bool Exists(const std::string& path) { return os::MayRead(path.c_str()); }

// A folder that holds the two files, or an npm package folder of the player.
std::string BundleIn(const std::string& folder) {
  for (const std::string& candidate : {folder, folder + "/dist/bundle"}) {
    if (Exists(candidate + "/" + kScriptName) && Exists(candidate + "/" + kStyleName)) return candidate;
  }
  return "";
}

bool Load(const std::string& folder, PlayerBundle& player, std::string& error) {
  std::string reason;
  std::string script_path = folder + "/" + kScriptName;
  std::string style_path = folder + "/" + kStyleName;
  if (!ReadWholeFile(script_path, player.script, reason)) {
    error = script_path + ": " + reason;
    return false;
  }
  if (!ReadWholeFile(style_path, player.style, reason)) {
    error = style_path + ": " + reason;
    return false;
  }
  if (player.script.find("AsciinemaPlayer") == std::string::npos) {
    error = script_path + ": not the player's script";
    return false;
  }
  return true;
}

}  // namespace

bool FindPlayer(PlayerBundle& player, std::string& error) {
  const char* setting = std::getenv("VELTRAX_PLAYER_DIR");
  if (setting != nullptr && *setting != '\0') {
    std::string folder = BundleIn(setting);
    if (folder.empty()) {
      error = std::string("asciinema-player not found in ") + setting + " (VELTRAX_PLAYER_DIR names a folder with " +
              kScriptName + " and " + kStyleName + ")";
      return false;
    }
    return Load(folder, player, error);
  }
  std::string executable_folder = ExecutableFolder();
  std::string prefix = executable_folder.substr(0, executable_folder.rfind('/'));
  // The build's own program takes the build's player, never an installed
  // one; an installed program never reaches into the tree it was built in.
  bool in_build = !executable_folder.empty() && SameFile(executable_folder, VELTRAX_BUILD_BIN_DIR);
  std::vector<std::string> places;
  if (in_build) {
    places = {VELTRAX_BUILD_PLAYER_DIR, VELTRAX_SOURCE_PLAYER_DIR};
  } else {
    places = {prefix + "/share/veltrax/player", VELTRAX_INSTALLED_PLAYER_DIR};
  }
  for (const std::string& place : places) {
    std::string folder = BundleIn(place);
    if (!folder.empty()) return Load(folder, player, error);
  }
  error = in_build ? "asciinema-player not found (run npm ci in web/, or set VELTRAX_PLAYER_DIR)"
                   : "asciinema-player not found in " + places[0] + " (install veltrax again, or set VELTRAX_PLAYER_DIR)";
  return false;
}

}  // namespace web
