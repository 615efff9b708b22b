// What the interpreter writes outside its screen goes nowhere under fuzzing:
// printed lines, standard output, sound and screen dumps.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace fuzz {

inline void SendOutputsNowhere() {
  setenv("VELTRAX_PRINTER", "/dev/null", 1);
  unsetenv("VELTRAX_SOUND_FILE");
  unsetenv("VELTRAX_SCREEN_DUMP");
  int null_output = open("/dev/null", O_WRONLY);
  dup2(null_output, STDOUT_FILENO);
  close(null_output);
}

}  // namespace fuzz
