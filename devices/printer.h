// The printer: a file or device, a command's input, or the default print queue.
#pragma once

#include <cstddef>
#include <string_view>

namespace printer {

// Hands bytes to the destination named by VELTRAX_PRINTER, opening it at the
// first call. False when it cannot be opened or written, or when the print
// command has already ended in failure.
bool Write(const char* bytes, size_t length);

// Closes the destination and waits for a print command to take its job. False
// when the command ended in failure (a non-zero status or a signal), so the
// lines it was given may never be printed.
bool Finish();

// The destination as the user named it, and why it failed ("No space left on
// device", "ended with status 3"), into `reason` (64 bytes); returns the name.
std::string_view Failure(char* reason);

// Ends the job and forgets the destination: not yet reached, as at start-up
// (for a process that runs the interpreter more than once).
void Reset();

}  // namespace printer
