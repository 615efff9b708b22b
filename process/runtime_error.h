// Failures: the classic runtime error on the console, and the one line on
// standard error a Linux user reads when the screen is not what they watch.
#pragma once

#include <string_view>

#include "devices/text_file.h"

namespace process {

// Writes "Runtime error NNN at XXXX:XXXX." to the console and ends the program
// with the code as exit code. Why (`os_error`, an errno value, 0 for none; or
// `reason` in words) follows on standard error, as ReportFailure writes it.
[[noreturn]] void RuntimeErrorExit(int code, devices::IoSite site, int os_error = 0, std::string_view subject = {},
                                   std::string_view reason = {});

// devices::WriteFailureLine when standard output or standard error is not the
// terminal; the screen, which a person at the terminal reads, says it already.
void ReportFailure(std::string_view subject, std::string_view reason);

// ReportFailure, then the end of the program with `code`.
[[noreturn]] void Fail(int code, std::string_view subject, std::string_view reason);

}  // namespace process
