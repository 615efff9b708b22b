// Programs this one starts and waits for: the one way to start such a child,
// to reap it, and to build the environment it inherits.
#pragma once

#include <initializer_list>
#include <string_view>

#include "os/os.h"

namespace process {

// Starts `start` as the child this program waits for: a fatal signal that ends
// this program ends the child first. 0 or an errno value.
int StartChild(const os::Start& start, os::Pid* child);

// Waits for the child StartChild started to end.
os::ChildEnd ReapChild(os::Pid child);

// From now on the programs started inherit this program's settings less every
// one named in `removed`, with `added` ("NAME=value", kept by the caller; null
// for none). Without the heap while there are fewer than 4096 settings.
void PublishSettings(std::initializer_list<std::string_view> removed, char* added);

}  // namespace process
