// Loading a script, and the file name of a script word.
#include "language/script.h"

#include "os/memory.h"
#include "text/words.h"

namespace language {

VELTRAX_COLD_STORAGE uint8_t ScriptBuffer[kScriptCapacity];
uint16_t ScriptLength = 0;

bool LoadScript(platform::TextFileHandle& file) {
  ScriptLength = static_cast<uint16_t>(file.ReadBytes(ScriptBuffer, kScriptCapacity));
  return file.AtEnd();
}

BoundedString<64> ScriptFileName(std::string_view word) {
  BoundedString<64> name(word);
  if (FindFirst(name, '.') == 0) name.Append(".VXC");
  return name;
}

BoundedString<64> StartedScript(std::string_view tail) {
  char storage[kTailLimit * 2 + 2];
  char* words[1];
  int count = SplitWords(tail.substr(0, kTailLimit), storage, words, 1);
  return ScriptFileName(count == 0 ? std::string_view{} : std::string_view(words[0]));
}

}  // namespace language
