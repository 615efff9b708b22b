// veltrax --watch hands over to vxwatch, installed with it: the watcher links
// vxcheck's checks, which the interpreter, one process at every level of a
// chain, does without.
#include "interpreter/watch.h"

#include <cerrno>
#include <cstring>

#include "devices/text_file.h"
#include "os/os.h"
#include "process/programs.h"

namespace interpreter {

void WatchScript(int, char** argv) {
  char watcher[os::kPathCapacity];
  // Said whatever standard output is: there is no screen yet.
  if (!process::FindProgramBeside("vxwatch", watcher)) {
    devices::WriteFailureLine("--watch", "vxwatch, which watches, is not installed beside veltrax");
    os::Exit(1);
  }
  // The same words, the first one too: the watcher speaks as veltrax and starts its runs under that name.
  os::ExecuteInstead(watcher, argv);
  devices::WriteFailureLine(watcher, strerror(errno));
  os::Exit(1);
}

}  // namespace interpreter
