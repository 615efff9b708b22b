// Loading a script, and its tokens: commands between "~", literal text between "#" or "^",
// and plain characters, each handed to the dispatcher in text order.
#include "interpreter/dispatch.h"
#include "interpreter/script.h"
#include "os/memory.h"
#include "process/console.h"

namespace interpreter {

VELTRAX_COLD_STORAGE uint8_t ScriptBuffer[kScriptCapacity];
uint16_t ScriptLength = 0;
uint16_t ScriptPosition = 0;
BoundedString<255> CurrentToken;

namespace {

bool IsLiteralMark(uint8_t byte) { return byte == '#' || byte == '^'; }

}  // namespace

ScannedToken ScanToken(const uint8_t* text, uint16_t length, uint16_t position) {
  ScannedToken token{position, position, true};
  uint8_t first = text[position - 1];
  if (first != '~' && !IsLiteralMark(first)) return token;
  token.closed = false;
  while (token.last < length) {
    uint8_t byte = text[token.last++];
    if (first == '~' ? byte == '~' : IsLiteralMark(byte)) {
      token.closed = true;
      break;
    }
  }
  return token;
}

bool LoadScript(platform::TextFileHandle& file) {
  ScriptLength = static_cast<uint16_t>(file.ReadBytes(ScriptBuffer, kScriptCapacity));
  return file.AtEnd();
}

void MakeToken(const uint8_t* text, const ScannedToken& token, BoundedString<255>& out) {
  const char* bytes = reinterpret_cast<const char*>(text);
  // Bytes of a command past the 255th are scanned, not kept.
  uint16_t length = IsLiteralMark(text[token.first - 1]) ? 1 : token.last - token.first + 1;
  out.Assign(std::string_view(bytes + token.first - 1, length));
}

void RunScript() {
  ScriptPosition = 1;
  while (ScriptPosition <= ScriptLength) {
    ScannedToken token = ScanToken(ScriptBuffer, ScriptLength, ScriptPosition);
    const char* bytes = reinterpret_cast<const char*>(ScriptBuffer);
    uint8_t first = ScriptBuffer[ScriptPosition - 1];
    MakeToken(ScriptBuffer, token, CurrentToken);
    if (IsLiteralMark(first)) {
      uint16_t end = token.closed ? token.last - 1 : token.last;
      console::WriteText(std::string_view(bytes + token.first, end - token.first));
    }
    ScriptPosition = token.last;
    if (CurrentToken == "@") console::WriteNewLine();
    // A command left open at the end of the text is not a command.
    if (token.closed) DispatchToken(CurrentToken);
    ++ScriptPosition;
  }
}

}  // namespace interpreter
