// Loading a script, and the file name of a script word.
#include "language/script.h"

#include "os/memory.h"

namespace language {

VELTRAX_COLD_STORAGE uint8_t ScriptBuffer[kScriptCapacity];
uint16_t ScriptLength = 0;

bool LoadScript(platform::TextFileHandle& file) {
  ScriptLength = static_cast<uint16_t>(file.ReadBytes(ScriptBuffer, kScriptCapacity));
  return file.AtEnd();
}

BoundedString<64> ScriptFileName(std::string_view word) {
  BoundedString<64> name(word);
  if (!HasExtension(name)) name.Append(".VXC");
  return name;
}

}  // namespace language
