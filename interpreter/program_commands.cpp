// Commands that start programs and scripts: ~RUN, ~DO, ~CALL, ~DOS~.
#include "interpreter/commands.h"

namespace interpreter {

void RunCommand(std::string_view, std::string_view) {}

void DoCommand(std::string_view, std::string_view) {}

void CallCommand(std::string_view, std::string_view) {}

void DosCommand(std::string_view, std::string_view) {}

}  // namespace interpreter
