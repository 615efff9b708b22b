// Command-line words, and the information options.
#include "devices/command_line.h"

#include <cstring>

#include "os/os.h"
#include "text/utf8.h"

namespace command_line {
namespace {

// The command line is cut into words once, and later calls hand them out by number. SetCommandLine
// must run before ArgumentCount and Argument have anything to give, and the argv strings must stay
// in place, since the table keeps pointers into them. The clock functions stand apart: each
// reading asks the system anew and turns the answer into local time.
constexpr int kMaxWords = 64;

struct Word {
  const char* text;
  uint32_t length;
};

Word g_words[kMaxWords];
int g_stored = 0;
int g_count = 0;

}  // namespace

void SetCommandLine(int argc, char** argv) {
  g_stored = 0;
  g_count = 0;
  for (int i = 1; i < argc; ++i) {
    // As signed values, bytes of 128 and above would be negative and so taken for separators.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(argv[i]);
    while (*p != '\0') {
      while (*p != '\0' && *p <= 32) ++p;
      if (*p == '\0') break;
      const unsigned char* start = p;
      while (*p > 32) ++p;
      // Words past the 64th are counted but not stored, so ArgumentCount can exceed 64 while
      // Argument gives an empty string for them.
      if (g_stored < kMaxWords) {
        g_words[g_stored++] = Word{reinterpret_cast<const char*>(start), static_cast<uint32_t>(p - start)};
      }
      ++g_count;
    }
  }
}

bool AnswerInformationOption(int argc, char** argv, const char* version, const char* help) {
  if (argc != 2) return false;
  const char* text = nullptr;
  if (std::strcmp(argv[1], "--version") == 0) text = version;
  if (std::strcmp(argv[1], "--help") == 0) text = help;
  if (text == nullptr) return false;
  os::WriteAll(os::kStandardOutput, text, std::strlen(text));
  return true;
}

int ArgumentCount() { return g_count; }

// A word in UTF-8, as a Linux shell passes a name, is the code-page-437
// characters it stands for: shown as its glyphs, looked up in UTF-8 again.
BoundedString<255> Argument(int index) {
  if (index < 1 || index > g_stored) return {};
  std::string_view word(g_words[index - 1].text, g_words[index - 1].length);
  if (!utf8::IsUtf8Text(word)) return BoundedString<255>(word);
  utf8::Decoder decoder;
  BoundedString<255> characters;
  uint8_t out[4];
  for (char byte : word) {
    size_t count = decoder.Feed(static_cast<uint8_t>(byte), out);
    characters.Append(std::string_view(reinterpret_cast<char*>(out), count));
  }
  return characters;
}

}  // namespace command_line
