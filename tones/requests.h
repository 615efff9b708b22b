// The requests of the program the helper plays for, read from its pipe.
#pragma once

#include <errno.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "devices/tone_protocol.h"
#include "os/os.h"

namespace tones {

// Reads what came on the request pipe into `pending` and calls `handle` with
// each whole request; false once the pipe is closed, that is when the
// program it plays for has ended.
template <typename Handle>
bool TakeRequests(uint8_t* pending, size_t capacity, size_t* length, Handle handle) {
  long count = os::Read(tone_protocol::kRequestsFd, pending + *length, capacity - *length);
  if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) return false;
  if (count > 0) *length += static_cast<size_t>(count);
  size_t used = 0;
  for (; used + 2 <= *length; used += 2) {
    uint16_t request;
    std::memcpy(&request, pending + used, 2);
    handle(request);
  }
  std::memmove(pending, pending + used, *length - used);
  *length -= used;
  return true;
}

}  // namespace tones
