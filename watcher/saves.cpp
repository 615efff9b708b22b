// What of the folder's events is a save, told by the name (editors' litter)
// and by the file (the run's own writing).
#include "watcher/saves.h"

#include <cstdlib>
#include <cstring>

#include "devices/dos_names.h"
#include "os/cold_storage.h"
#include "os/os.h"

namespace watcher {
namespace {

// The files of the folder that the run's own settings write into.
struct SettingFile {
  const char* setting;
  bool folder;  // the setting names a folder of files (the pages), not a file
};
constexpr SettingFile kSettingFiles[] = {
    {"VELTRAX_SCREEN_DUMP", false}, {"VELTRAX_RECORD", false}, {"VELTRAX_SOUND_FILE", false},
    {"VELTRAX_PRINTER", false},     {"VELTRAX_PAGES", true},
};

int g_folder_fd = -1;
int g_events = -1;
const replay::Log* g_log = nullptr;
VELTRAX_COLD_STORAGE FileName g_setting_files[std::size(kSettingFiles)];  // names in the folder, empty when elsewhere
bool g_pages_here = false;
VELTRAX_COLD_STORAGE FileName g_saved[kSavedCapacity];
int g_saved_count = 0;

bool SameFile(const os::FileStatus& a, const os::FileStatus& b) { return a.device == b.device && a.inode == b.inode; }

// The files that the run's settings name in the watched folder: writing them
// is the run's doing.
void FindSettingFiles() {
  os::FileStatus watched;
  if (!os::StatusOf(g_folder_fd, &watched)) return;
  for (size_t i = 0; i < std::size(kSettingFiles); ++i) {
    const char* value = getenv(kSettingFiles[i].setting);
    if (value == nullptr || *value == '\0' || *value == '|') continue;
    os::FileStatus info;
    if (kSettingFiles[i].folder) {
      g_pages_here = os::StatusOfPath(value, &info) && SameFile(info, watched);
      continue;
    }
    char folder[os::kPathCapacity];
    std::string_view name = dos_names::SplitPath(value, folder, sizeof folder);
    if (os::StatusOfPath(folder, &info) && SameFile(info, watched)) g_setting_files[i].Assign(name);
  }
}

bool AllDigits(std::string_view name) {
  for (char byte : name) {
    if (byte < '0' || byte > '9') return false;
  }
  return !name.empty();
}

// Names editors write beside the file they save: hidden swap and lock files,
// backups ending in "~", "#autosave#" files, and vim's probe "4913".
bool EditorsOwn(std::string_view name) {
  if (name.empty() || name.front() == '.' || name.back() == '~') return true;
  if (name.size() >= 2 && name.front() == '#' && name.back() == '#') return true;
  return AllDigits(name);
}

bool RunsOwn(std::string_view name, const os::FileStatus& info) {
  if (replay::RunWrote(*g_log, info.device, info.inode)) return true;
  for (const FileName& file : g_setting_files) {
    if (!file.Empty() && file.View() == name) return true;
  }
  return g_pages_here && (name == "index" || (name.starts_with("page-") && name.ends_with(".dump")));
}

void NoteSaved(std::string_view name) {
  for (int i = 0; i < g_saved_count; ++i) {
    if (g_saved[i].View() == name) return;
  }
  if (g_saved_count < kSavedCapacity) g_saved[g_saved_count++].Assign(name);
}

void Consider(void* context, std::string_view name) {
  bool& saved = *static_cast<bool*>(context);
  // Events were lost: something may have been saved.
  if (name.empty()) {
    saved = true;
    return;
  }
  char path[256];
  if (EditorsOwn(name) || name.size() >= sizeof path) return;
  std::memcpy(path, name.data(), name.size());
  path[name.size()] = '\0';
  os::FileStatus info;
  if (!os::StatusInFolder(g_folder_fd, path, &info) || info.kind != os::FileStatus::kRegular || RunsOwn(name, info)) {
    return;
  }
  NoteSaved(name);
  saved = true;
}

}  // namespace

bool WatchFolder(const char* folder) {
  g_events = os::WatchFolder(folder);
  if (g_events < 0) return false;
  g_folder_fd = os::OpenFile(folder, os::kReadOnly | os::kFolder);
  if (g_folder_fd < 0) return false;
  FindSettingFiles();
  return true;
}

int SavesDescriptor() { return g_events; }

bool TakeSaves(const replay::Log& log) {
  g_log = &log;
  bool saved = false;
  os::TakeSaves(g_events, Consider, &saved);
  return saved;
}

int TakeSavedNames(FileName* names) {
  int count = g_saved_count;
  for (int i = 0; i < count; ++i) names[i] = g_saved[i];
  g_saved_count = 0;
  return count;
}

}  // namespace watcher
