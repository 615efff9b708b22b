// Golden folders read as they stand: no file of them is rewritten by a test.
#include "tests/support/golden.h"

#include <sys/stat.h>

namespace vxtest {
namespace {

// Loads a golden folder into a GoldenScreen, which ToRun turns into a program run.
// LoadGoldenScreen reads the whole folder as scripts, removes the names listed here, and reads
// those files into their own fields.
const char* const kNotScripts[] = {"arguments", "keys", "expected.dump"};

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  // A last line counts with or without its newline: "A\nB" and "A\nB\n" both give two words. An
  // empty line gives an empty word.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    words.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) words.push_back(text.substr(start));
  return words;
}

}  // namespace

std::string GoldenPath(const std::string& relative) {
  return std::string(VELTRAX_SOURCE_DIR) + "/tests/golden/" + relative;
}

bool ReadDump(const std::string& path, Screen* screen) {
  std::string dump = ReadFile(path);
  return !dump.empty() && screen->Parse(dump);
}

ScriptRun GoldenScreen::ToRun() const { return ScriptRun().Files(scripts).Arguments(arguments).Keys(keys); }

std::vector<std::string> GoldenScreenNames() {
  std::set<std::string> names = Listing(GoldenPath("screens"));
  return {names.begin(), names.end()};
}

bool LoadGoldenScreen(const std::string& name, GoldenScreen* golden) {
  std::string folder = GoldenPath("screens/" + name);
  struct stat info;
  // stat tells a missing file from an empty one, which ReadFile cannot; an empty "arguments" is
  // valid and means no words.
  if (stat((folder + "/arguments").c_str(), &info) != 0) return false;
  *golden = GoldenScreen{};
  golden->scripts = ReadFiles(folder);
  // Erasing an absent name does nothing, so "keys" may be missing.
  for (const char* file : kNotScripts) golden->scripts.erase(file);
  golden->arguments = Words(ReadFile(folder + "/arguments"));
  golden->keys = ReadFile(folder + "/keys");
  return ReadDump(folder + "/expected.dump", &golden->expected);
}

}  // namespace vxtest
