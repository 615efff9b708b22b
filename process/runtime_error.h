// The runtime error: the classic message on the console and its code as the exit code.
#pragma once

#include <string_view>

#include "devices/text_file.h"

namespace platform {

// Writes "Runtime error NNN at XXXX:XXXX." to the console and ends the program
// with the code as exit code. The operating system's reason (`os_error`, an
// errno value, 0 for none) goes to standard error when that is not the terminal.
[[noreturn]] void RuntimeErrorExit(int code, IoSite site, int os_error = 0, std::string_view subject = {});

}  // namespace platform
