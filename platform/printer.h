// The printer: a file or device, a command's input, or the default print queue.
#pragma once

#include <cstddef>

namespace printer {

// Hands bytes to the destination named by VELTRAX_PRINTER, opening it at the
// first call. False (errno set) when it cannot be opened or written.
bool Write(const char* bytes, size_t length);

// Closes the destination and waits for a print command to take its job.
void Finish();

}  // namespace printer
