// veltrax --watch in a web page: the page runs its show itself, from the
// files packed in it, and there is no folder whose saves could be watched.
#include "interpreter/watch.h"

#include "process/runtime_error.h"

namespace interpreter {

void WatchScript(int, char**) { process::Fail(2, "--watch", "a web page watches no folder: run it on a terminal"); }

}  // namespace interpreter
