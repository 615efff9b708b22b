// The title's sequences: OSC 2 ... ST (ECMA-48 8.3.89 and 8.3.143) and xterm's
// title stack (CSI 22 ; 0 t pushes, CSI 23 ; 0 t pops).
#include "terminal/title.h"

#include <cstring>

#include "os/os.h"

namespace title {
namespace {

constexpr size_t kLongestTitle = 500;

void Write(std::string_view bytes) {
  if (os::IsTerminal(os::kStandardOutput)) os::WriteAll(os::kStandardOutput, bytes.data(), bytes.size());
}

}  // namespace

void Show(std::string_view text) {
  char sequence[kLongestTitle + 8] = "\x1b]2;";
  size_t length = 4;
  for (char byte : text.substr(0, kLongestTitle)) {
    uint8_t code = static_cast<uint8_t>(byte);
    sequence[length++] = code < 0x20 || code == 0x7F ? '?' : byte;
  }
  std::memcpy(sequence + length, "\x1b\\", 2);
  Write(std::string_view(sequence, length + 2));
}

void Keep() { Write("\x1b[22;0t"); }

void GiveBack() { Write("\x1b[23;0t"); }

}  // namespace title
