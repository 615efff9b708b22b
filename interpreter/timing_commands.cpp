// Timing, sound and prompts.
#include "interpreter/commands.h"

namespace interpreter {

void TimeCommand(std::string_view, std::string_view) {}

void DateCommand(std::string_view, std::string_view) {}

void MoreCommand(std::string_view, std::string_view) {}

void EnterCommand(std::string_view, std::string_view) {}

void SoundCommand(std::string_view, std::string_view) {}

void PauseCommand(std::string_view, std::string_view) {}

}  // namespace interpreter
