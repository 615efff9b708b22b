// The presentation's folder packed for the live page: every regular file
// beneath it by its name there ("/" between folders), within a size limit.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace web::live {

// All the files of a folder together may hold this much: the page carries
// them a third larger, and a visitor loads them whole.
inline constexpr size_t kFolderLimit = 2 * 1024 * 1024;

struct PackedFile {
  std::string name;   // beneath the folder, as the interpreter names it there
  std::string bytes;
};

struct PackedFolder {
  std::vector<PackedFile> files;         // in name order
  std::vector<std::string> folders;      // every folder beneath it, empty ones too
  std::vector<std::string> passed_over;  // links and special files, left out
};

// False with `reason` when the folder cannot be read or holds more than
// kFolderLimit bytes. `leave_out` (a path, or empty) is not packed: the page
// itself, written into the folder.
bool PackFolder(const std::string& folder, const std::string& leave_out, PackedFolder& packed, std::string& reason);

// The name of `script` as the interpreter takes it (".VXC" added when its
// last part holds no "."), found among the packed files as written, else
// without regard to letter case; empty when there is none.
std::string FindScript(const PackedFolder& packed, const std::string& script);

}  // namespace web::live
