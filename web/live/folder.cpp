// Reading a presentation's folder whole, for the live page.
#include "web/live/folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "web/files.h"

namespace web::live {
namespace {

namespace fs = std::filesystem;

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

bool PackFolder(const std::string& folder, const std::string& leave_out, PackedFolder& packed, std::string& reason) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    reason = error ? error.message() : fs::exists(folder, error) ? "not a folder" : "No such file or directory";
    return false;
  }
  fs::path root = fs::canonical(folder, error);
  if (error) {
    reason = error.message();
    return false;
  }
  fs::path skipped;
  if (!leave_out.empty() && leave_out != "-") skipped = fs::weakly_canonical(leave_out, error);
  size_t total = 0;
  fs::recursive_directory_iterator walk(root, fs::directory_options::none, error);
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    const fs::directory_entry& entry = *walk;
    std::string name = entry.path().lexically_relative(root).generic_string();
    fs::file_status status = entry.symlink_status(error);
    if (error) break;
    if (fs::is_directory(status)) {
      packed.folders.push_back(name);
      continue;
    }
    // A link could lead anywhere on this machine: nothing outside the folder goes into a page.
    if (!fs::is_regular_file(status)) {
      packed.passed_over.push_back(name);
      continue;
    }
    if (!skipped.empty() && entry.path() == skipped) continue;
    PackedFile file;
    file.name = name;
    if (!ReadWholeFile(entry.path().string(), file.bytes, reason)) {
      reason = name + ": " + reason;
      return false;
    }
    total += file.bytes.size();
    if (total > kFolderLimit) {
      reason = "the folder holds more than " + std::to_string(kFolderLimit / (1024 * 1024)) +
               " MiB of files, more than a page can carry";
      return false;
    }
    packed.files.push_back(std::move(file));
  }
  if (error) {
    reason = error.message();
    return false;
  }
  std::sort(packed.files.begin(), packed.files.end(),
            [](const PackedFile& a, const PackedFile& b) { return a.name < b.name; });
  std::sort(packed.folders.begin(), packed.folders.end());
  return true;
}

std::string FindScript(const PackedFolder& packed, const std::string& script) {
  std::string name = script;
  size_t slash = name.find_last_of("/\\");
  std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
  if (last.find('.') == std::string::npos) name += ".VXC";
  std::replace(name.begin(), name.end(), '\\', '/');
  for (const PackedFile& file : packed.files) {
    if (file.name == name) return file.name;
  }
  for (const PackedFile& file : packed.files) {
    if (Upper(file.name) == Upper(name)) return file.name;
  }
  return {};
}

}  // namespace web::live
