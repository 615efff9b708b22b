// Fuzz target: the linked-scripts reader of vxsplit against a reading of the
// format written out plainly, and the script file names it makes: every name
// is upper-cased and holds a "."; an accepted name stays in the current
// directory and below and names no device.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "devices/dos_names.h"
#include "splitter/entry_reader.h"

namespace {

struct Entry {
  std::string name;
  std::string body;
  bool complete;  // reached its "|"
};

void Check(bool condition) {
  if (!condition) abort();
}

// Filler up to a "%" or a Ctrl-Z, the name up to the next "%" (255 bytes
// kept), the body up to the next "|".
std::vector<Entry> Reference(std::string_view file) {
  std::vector<Entry> entries;
  size_t i = 0;
  while (true) {
    while (i < file.size() && file[i] != '%' && file[i] != '\x1a') ++i;
    if (i == file.size() || file[i] == '\x1a') return entries;
    size_t name_end = file.find('%', i + 1);
    if (name_end == std::string_view::npos) return entries;
    std::string name(file.substr(i + 1, name_end - i - 1).substr(0, 255));
    size_t body_end = file.find('|', name_end + 1);
    std::string body(file.substr(name_end + 1, body_end == std::string_view::npos ? std::string_view::npos
                                                                                  : body_end - name_end - 1));
    entries.push_back({name, body, body_end != std::string_view::npos});
    if (body_end == std::string_view::npos) return entries;
    i = body_end + 1;
  }
}

void CheckName(std::string_view entry_name) {
  BoundedString<255> file_name = splitter::ScriptFileName(entry_name);
  std::string_view name = file_name.View();
  Check(name.find('.') != std::string_view::npos || name.size() == 255);
  for (char byte : name) Check(!(byte >= 'a' && byte <= 'z'));
  if (splitter::JudgeScriptName(name) != splitter::NameVerdict::kAccepted) return;
  std::string_view kept = name.substr(0, name.find('\0'));
  Check(!kept.empty() && kept[0] != '/' && kept[0] != '\\');
  size_t start = 0;
  while (start <= kept.size()) {
    size_t end = kept.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = kept.size();
    Check(kept.substr(start, end - start) != "..");
    start = end + 1;
  }
  dos_names::ResolvedName resolved = dos_names::Resolve(kept);
  Check(resolved.device == dos_names::Device::kNone && !resolved.standard_stream);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view file(reinterpret_cast<const char*>(data), size);
  std::vector<Entry> read;
  splitter::EntryReader reader;
  bool in_entry = false;
  for (size_t i = 0; i < size; ++i) {
    splitter::Step step = splitter::Feed(reader, data[i]);
    if (step == splitter::Step::kEndOfRun) break;
    if (step == splitter::Step::kNameDone) {
      read.push_back({std::string(reader.name.View()), "", false});
      in_entry = true;
      CheckName(reader.name.View());
    } else if (step == splitter::Step::kBodyByte) {
      Check(in_entry);
      read.back().body += static_cast<char>(data[i]);
    } else if (step == splitter::Step::kBodyDone) {
      Check(in_entry);
      read.back().complete = true;
      in_entry = false;
    }
  }
  std::vector<Entry> expected = Reference(file);
  Check(read.size() == expected.size());
  for (size_t i = 0; i < read.size(); ++i) {
    Check(read[i].name == expected[i].name);
    Check(read[i].body == expected[i].body);
    Check(read[i].complete == expected[i].complete);
  }
  return 0;
}
