// Loading a script, and the file name of a script word.
#include "language/script.h"

#include <cstdlib>
#include <cstring>

#include "os/cold_storage.h"
#include "text/bounded_string.h"
#include "text/utf8.h"
#include "text/words.h"

namespace language {

VELTRAX_SCRIPT_STORAGE uint8_t ScriptBuffer[kScriptCapacity];
uint16_t ScriptLength = 0;
Reading ScriptReading = Reading::kCodePage437;
bool ScriptLineFeedsOnly = false;
uint32_t ScriptBytesRead = 0;
Substitution ScriptSubstitutions[kSubstitutionsKept];
uint32_t ScriptSubstitutionCount = 0;

namespace {

// Converted bytes go into ScriptBuffer from `length` on; false when they do not fit.
struct Converter {
  utf8::Decoder decoder;
  size_t length = 0;

  uint32_t substituted_before = 0;

  bool Put(const uint8_t* bytes, size_t count) {
    if (length + count > kScriptCapacity) return false;
    for (size_t i = 0; i < count; ++i) ScriptBuffer[length++] = bytes[i];
    if (decoder.Substituted() != substituted_before && count > 0) {
      substituted_before = decoder.Substituted();
      if (ScriptSubstitutionCount < kSubstitutionsKept) {
        ScriptSubstitutions[ScriptSubstitutionCount] =
            Substitution{static_cast<uint16_t>(length), decoder.LastSubstitutedCodePoint()};
      }
      ++ScriptSubstitutionCount;
    }
    return true;
  }
  bool Feed(uint8_t byte) {
    uint8_t out[4];
    return Put(out, decoder.Feed(byte, out));
  }
};

}  // namespace

CharsetSetting ScriptCharset() {
  const char* setting = getenv("VELTRAX_SCRIPT_CHARSET");
  if (setting == nullptr) return CharsetSetting::kAuto;
  if (SameIgnoringCase(setting, "utf-8") || SameIgnoringCase(setting, "utf8")) return CharsetSetting::kUtf8;
  if (SameIgnoringCase(setting, "cp437") || SameIgnoringCase(setting, "ibm437")) return CharsetSetting::kCodePage437;
  return CharsetSetting::kAuto;
}

bool LoadScript(devices::TextFileHandle& file) {
  CharsetSetting charset = ScriptCharset();
  ScriptLength = static_cast<uint16_t>(file.ReadBytes(ScriptBuffer, kScriptCapacity));
  ScriptBytesRead = ScriptLength;
  bool complete = file.AtEnd();
  ScriptReading = Reading::kCodePage437;
  ScriptSubstitutionCount = 0;
  if (charset != CharsetSetting::kCodePage437) {
    utf8::Scan scan;
    scan.Feed(ScriptBuffer, ScriptLength);
    bool as_utf8 = charset == CharsetSetting::kUtf8 || (complete ? scan.IsUtf8Text() : scan.Utf8SoFar());
    if (as_utf8) {
      // Converted in place: no byte of UTF-8 becomes more than one shown.
      Converter converter;
      for (uint16_t i = 0; i < ScriptLength; ++i) converter.Feed(ScriptBuffer[i]);
      bool fits = true;
      uint8_t chunk[1024];
      while (!complete && fits) {
        size_t count = file.ReadBytes(chunk, sizeof chunk);
        ScriptBytesRead += static_cast<uint32_t>(count);
        for (size_t i = 0; i < count && fits; ++i) {
          scan.Feed(chunk[i]);
          // Not UTF-8 after all: code page 437 that is too long.
          fits = (charset == CharsetSetting::kUtf8 || scan.ValidSoFar()) && converter.Feed(chunk[i]);
        }
        complete = file.AtEnd();
      }
      uint8_t last[4];
      if (!fits || !converter.Put(last, converter.decoder.Finish(last))) return false;
      // Judged whole only now: code page 437 after all, and too long for it.
      if (charset != CharsetSetting::kUtf8 && !scan.IsUtf8Text()) return false;
      ScriptLength = static_cast<uint16_t>(converter.length);
      ScriptReading = Reading::kUtf8;
    } else if (complete && scan.IsValidUtf8()) {
      ScriptReading = Reading::kCodePage437NotUtf8;
    }
  }
  ScriptLineFeedsOnly = std::memchr(ScriptBuffer, '\r', ScriptLength) == nullptr;
  return complete;
}

BoundedString<64> ScriptFileName(std::string_view word) {
  BoundedString<64> name(word);
  if (!HasExtension(name)) name.Append(".VXC");
  return name;
}

BoundedString<64> StartedScript(std::string_view tail) {
  char storage[kTailLimit * 2 + 2];
  char* words[1];
  int count = SplitWords(tail.substr(0, kTailLimit), storage, words, 1);
  return ScriptFileName(count == 0 ? std::string_view{} : std::string_view(words[0]));
}

}  // namespace language
