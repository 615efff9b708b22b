// The printer in the page: every byte goes to the page's printout, which the
// visitor saves as a text file. It is always there and never fails.
#include "devices/printer.h"

#include <cstring>

#include "os/page_host.h"

namespace printer {

bool Write(const char* bytes, size_t length) {
  page_host::Print(bytes, static_cast<uint32_t>(length));
  return true;
}

bool Finish() { return true; }

std::string_view Failure(char* reason) {
  reason[0] = '\0';
  return "the printout";
}

void Reset() {}

}  // namespace printer
