// Name resolution: separators, letter case, device names.
#include "devices/dos_names.h"

#include <cerrno>
#include <cstring>

#include "devices/whole_file.h"
#include "os/os.h"
#include "text/bounded_string.h"
#include "text/utf8.h"

namespace dos_names {
namespace {

uint8_t Folded(uint8_t byte) { return UpperCaseLetter(byte); }

Device DeviceOf(std::string_view last_component) {
  size_t dot = last_component.find('.');
  std::string_view base = last_component.substr(0, dot);
  if (SameIgnoringCase(base, "CON")) return Device::kConsole;
  if (SameIgnoringCase(base, "NUL")) return Device::kNull;
  if (SameIgnoringCase(base, "PRN") || SameIgnoringCase(base, "LPT1")) return Device::kPrinter;
  return Device::kNone;
}

// Finds the entry of `folder` equal to `component` ignoring case; of several,
// the smallest by bytes, so that the choice never depends on directory order.
bool FindIgnoringCase(const char* folder, std::string_view component, char* found) {
  bool any = false;
  os::ForEachName(folder, [&](std::string_view name) {
    if (SameIgnoringCase(name, component) && (!any || std::memcmp(name.data(), found, component.size()) < 0)) {
      std::memcpy(found, name.data(), component.size());
      any = true;
    }
    return true;
  });
  return any;
}

bool Exists(const char* path) {
  os::FileStatus info;
  return os::StatusOfLink(path, &info);
}

}  // namespace

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Folded(ByteAt(a, i)) != Folded(ByteAt(b, i))) return false;
  }
  return true;
}

Device DeviceNamed(std::string_view name) {
  size_t nul = name.find('\0');
  if (nul != std::string_view::npos) name = name.substr(0, nul);
  size_t last_separator = name.find_last_of("\\/");
  return DeviceOf(last_separator == std::string_view::npos ? name : name.substr(last_separator + 1));
}

namespace {

// `written` ("/" separators, `length` bytes) looked up component by component:
// each one as written when it exists, else its match in another letter case,
// else the rest stays as written. True when the whole path exists.
bool LookUp(const char* written, size_t length, char* path) {
  std::memcpy(path, written, length + 1);
  os::FileStatus info;
  if (os::StatusOfPath(written, &info)) return true;
  if (errno != ENOENT) return false;
  size_t out = 0;
  size_t i = 0;
  if (written[0] == '/') {
    path[out++] = '/';
    i = 1;
  }
  while (i < length) {
    size_t end = i;
    while (end < length && written[end] != '/') ++end;
    std::string_view component(written + i, end - i);
    if (!component.empty()) {
      std::memcpy(path + out, component.data(), component.size());
      path[out + component.size()] = '\0';
      if (component != "." && component != ".." && !Exists(path)) {
        if (errno != ENOENT) {
          std::memcpy(path + out, written + i, length - i);
          path[out + length - i] = '\0';
          return false;
        }
        char directory[sizeof ResolvedName::path];
        if (out == 0) {
          std::memcpy(directory, ".", 2);
        } else if (out == 1) {
          std::memcpy(directory, "/", 2);
        } else {
          std::memcpy(directory, path, out - 1);  // without its closing "/"
          directory[out - 1] = '\0';
        }
        char found[sizeof ResolvedName::path];
        if (!FindIgnoringCase(directory, component, found)) {
          std::memcpy(path + out, written + i, length - i);
          path[out + length - i] = '\0';
          return false;
        }
        std::memcpy(path + out, found, component.size());
      }
      out += component.size();
      if (end < length) path[out++] = '/';
    }
    i = end + 1;
  }
  path[out] = '\0';
  return Exists(path);
}

}  // namespace

ResolvedName Resolve(std::string_view name) {
  ResolvedName result{};
  size_t nul = name.find('\0');
  if (nul != std::string_view::npos) name = name.substr(0, nul);
  if (name.size() >= sizeof result.path) name = name.substr(0, sizeof result.path - 1);
  if (name.empty()) {
    result.standard_stream = true;
    return result;
  }
  result.device = DeviceNamed(name);
  if (result.device != Device::kNone) return result;

  char written[sizeof result.path];
  for (size_t i = 0; i < name.size(); ++i) written[i] = name[i] == '\\' ? '/' : name[i];
  written[name.size()] = '\0';
  if (LookUp(written, name.size(), result.path)) return result;
  bool has_glyphs = false;
  for (char byte : name) has_glyphs = has_glyphs || static_cast<uint8_t>(byte) >= 0x80;
  // A name in UTF-8 already is the name as Linux writes it.
  if (!has_glyphs || utf8::IsUtf8Text(name)) return result;
  // A Linux system names its files in UTF-8: the name's characters in that
  // form, and a new file under it.
  char in_utf8[sizeof result.path];
  size_t length = utf8::FromCodePage437(std::string_view(written, name.size()), in_utf8, sizeof in_utf8 - 1);
  in_utf8[length] = '\0';
  LookUp(in_utf8, length, result.path);
  return result;
}

bool NameSameFile(std::string_view a, std::string_view b) {
  ResolvedName first = Resolve(a);
  ResolvedName second = Resolve(b);
  if (first.standard_stream || second.standard_stream) return false;
  if (first.device != Device::kNone || second.device != Device::kNone) return false;
  return whole_file::SameFile(first.path, second.path);
}

std::string_view SplitPath(const char* path, char* folder, size_t capacity) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    std::memcpy(folder, ".", 2);
    return path;
  }
  size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
  if (length >= capacity) length = capacity - 1;
  std::memcpy(folder, path, length);
  folder[length] = '\0';
  return slash + 1;
}

bool LeadsThroughLink(const char* path) {
  char prefix[256];
  size_t length = std::strlen(path);
  if (length >= sizeof prefix) return false;
  for (size_t end = 1; end <= length; ++end) {
    if (end < length && path[end] != '/') continue;
    std::memcpy(prefix, path, end);
    prefix[end] = '\0';
    os::FileStatus info;
    if (os::StatusOfLink(prefix, &info) && info.kind == os::FileStatus::kLink) return true;
  }
  return false;
}

}  // namespace dos_names
