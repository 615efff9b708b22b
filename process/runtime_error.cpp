// Runtime errors, for the file layer and the console alike.
#include "process/runtime_error.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>

#include "process/console.h"
#include "process/lifecycle.h"

namespace platform {
namespace {

void WriteError(std::string_view text) {
  ssize_t ignored = write(STDERR_FILENO, text.data(), text.size());
  (void)ignored;
}

}  // namespace

void RuntimeErrorExit(int code, IoSite site, int os_error, std::string_view subject) {
  process::BeginExit();
  static const char kHex[] = "0123456789ABCDEF";
  char message[40] = "Runtime error ";
  size_t length = std::strlen(message);
  message[length++] = static_cast<char>('0' + code / 100 % 10);
  message[length++] = static_cast<char>('0' + code / 10 % 10);
  message[length++] = static_cast<char>('0' + code % 10);
  std::memcpy(message + length, " at ", 4);
  length += 4;
  uint32_t location = static_cast<uint32_t>(site);
  for (int shift = 28; shift >= 0; shift -= 4) {
    message[length++] = kHex[(location >> shift) & 15];
    if (shift == 16) message[length++] = ':';
  }
  message[length++] = '.';
  console::WriteText(std::string_view(message, length));
  console::WriteNewLine();
  if (os_error != 0 && !isatty(STDERR_FILENO)) {
    WriteError(program_invocation_short_name);
    WriteError(": ");
    if (!subject.empty()) {
      WriteError(subject);
      WriteError(": ");
    }
    WriteError(strerror(os_error));
    WriteError("\n");
  }
  process::Exit(code);
}

}  // namespace platform
