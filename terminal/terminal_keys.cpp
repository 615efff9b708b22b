// Finding the terminal's compiled terminfo entry and reading its keys, once,
// into a fixed table.
#include "terminal/terminal_keys.h"

#include <cstdlib>
#include <cstring>

#include "os/os.h"
#include "text/terminfo.h"

namespace terminal {
namespace {

enum class Known { kNotYet, kNoEntry, kEntry };

Known g_known = Known::kNotYet;
keys::TerminalKeys g_keys;

// A terminal's name is one component of a path: nothing that climbs out of
// the folders searched, nor one longer than any entry's name.
constexpr size_t kLongestName = 255;

bool IsEntryName(const char* name) {
  if (name == nullptr || name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  size_t length = strnlen(name, kLongestName + 1);
  return length <= kLongestName && std::memchr(name, '/', length) == nullptr;
}

// A path of the search, cut nowhere: one that does not fit is not tried.
class Path {
 public:
  bool Append(const char* text, size_t length) {
    if (length >= sizeof bytes_ - length_) return false;
    std::memcpy(bytes_ + length_, text, length);
    length_ += length;
    bytes_[length_] = '\0';
    return true;
  }
  bool Append(const char* text) { return Append(text, std::strlen(text)); }
  const char* Text() const { return bytes_; }

 private:
  char bytes_[1024] = {};
  size_t length_ = 0;
};

struct Entry {
  int fd;
  uint32_t size;
};

int ReadEntry(void* context, uint32_t offset, uint8_t* out, int length) {
  const Entry* entry = static_cast<const Entry*>(context);
  if (offset >= entry->size || length <= 0) return 0;
  uint32_t room = entry->size - offset;
  size_t wanted = static_cast<uint32_t>(length) < room ? static_cast<size_t>(length) : room;
  long count = os::ReadAt(entry->fd, out, wanted, offset);
  return count < 0 ? 0 : static_cast<int>(count);
}

// The entry NAME in `folder` (F/NAME, then HH/NAME), read into g_keys.
bool ReadFrom(const char* folder, size_t folder_length, const char* name) {
  static const char kHex[] = "0123456789abcdef";
  uint8_t first = static_cast<uint8_t>(name[0]);
  const char letter[] = {static_cast<char>(first), '\0'};
  const char hex[] = {kHex[first >> 4], kHex[first & 15], '\0'};
  const char* const parts[] = {letter, hex};
  for (const char* part : parts) {
    Path path;
    if (!path.Append(folder, folder_length) || !path.Append("/") || !path.Append(part) || !path.Append("/") ||
        !path.Append(name)) {
      continue;
    }
    int fd = os::OpenSystemFile(path.Text());
    if (fd < 0) continue;
    os::FileStatus info;
    bool read = os::StatusOf(fd, &info) && info.kind == os::FileStatus::kRegular &&
                info.size <= terminfo::kLargestEntry;
    if (read) {
      Entry entry{fd, static_cast<uint32_t>(info.size)};
      read = terminfo::ReadKeys(ReadEntry, &entry, &g_keys);
    }
    os::Close(fd);
    if (read) return true;
  }
  return false;
}

bool Find(const char* name) {
  const char* terminfo = getenv("TERMINFO");
  if (terminfo != nullptr && terminfo[0] != '\0' && ReadFrom(terminfo, std::strlen(terminfo), name)) return true;
  const char* home = getenv("HOME");
  if (home != nullptr && home[0] != '\0') {
    Path folder;
    if (folder.Append(home) && folder.Append("/.terminfo") &&
        ReadFrom(folder.Text(), std::strlen(folder.Text()), name)) {
      return true;
    }
  }
  // Each folder of the list; an empty one stands for the system's.
  const char* list = getenv("TERMINFO_DIRS");
  for (const char* at = list; at != nullptr && *at != '\0';) {
    const char* colon = std::strchr(at, ':');
    size_t length = colon != nullptr ? static_cast<size_t>(colon - at) : std::strlen(at);
    bool found = length == 0 ? ReadFrom("/etc/terminfo", 13, name) : ReadFrom(at, length, name);
    if (found) return true;
    at = colon != nullptr ? colon + 1 : nullptr;
  }
  static const char* const kSystemFolders[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  for (const char* folder : kSystemFolders) {
    if (ReadFrom(folder, std::strlen(folder), name)) return true;
  }
  return false;
}

}  // namespace

const keys::TerminalKeys* OwnKeys() {
  if (g_known == Known::kNotYet) {
    const char* name = getenv("TERM");
    g_known = IsEntryName(name) && Find(name) ? Known::kEntry : Known::kNoEntry;
    if (g_known == Known::kNoEntry) g_keys.count = 0;
  }
  return g_known == Known::kEntry ? &g_keys : nullptr;
}

void ForgetOwnKeys() { g_known = Known::kNotYet; }

}  // namespace terminal
