// Timing, sound and prompts: ~SOUND, ~PAUSE, ~MORE~, ~+KEY~, ~ENTER, ~TIME~ and ~DATE~.
#include <cstddef>
#include <cstdint>

#include "interpreter/commands.h"
#include "interpreter/text_helpers.h"
#include "language/arguments.h"
#include "language/numbers.h"
#include "text/bounded_string.h"
#include "devices/command_line.h"
#include "os/os.h"
#include "process/console.h"
#include "process/pages.h"

namespace interpreter {
namespace {

constexpr std::string_view kMorePrompt = "--Press Any Key To Continue--";
constexpr std::string_view kEnterPrompt = "--Please Press Enter--";

// Frequencies, durations and pauses are kept in 16 bits and used unsigned:
// -1 is 65535 and 70000 is 4464.
uint16_t Unsigned16(int32_t value) { return static_cast<uint16_t>(language::Low16(value)); }

void WriteThree(int first, std::string_view separator, int second, int third) {
  console::WriteNumber(first);
  console::WriteText(separator);
  console::WriteNumber(second);
  console::WriteText(separator);
  console::WriteNumber(third);
}

}  // namespace

void TimeCommand(std::string_view, std::string_view) {
  os::LocalTime now = os::LocalNow();
  WriteThree(now.hour, ":", now.minute, now.second);
}

void DateCommand(std::string_view, std::string_view) {
  os::LocalTime today = os::LocalNow();
  WriteThree(today.month, "/", today.day, today.year);
}

// ~MORE~'s wait without its prompt, so that a drawn page stays untouched.
// One key answers one wait: a key without a character is taken whole, both its codes.
void KeyCommand(std::string_view, std::string_view) {
  pages::BeginReaderWait(replay::Answer::kKey);
  if (console::ReadKeyNoEcho() == 0) console::ReadKeyNoEcho();
  pages::EndReaderWait();
}

void MoreCommand(std::string_view token, std::string_view argument) {
  CenterText(kPromptRow, kMorePrompt);
  KeyCommand(token, argument);
}

void EnterCommand(std::string_view, std::string_view) {
  CenterText(kPromptRow, kEnterPrompt);
  BoundedString<255> dropped;
  pages::BeginReaderWait(replay::Answer::kLine);
  console::ReadInputLine(dropped);
  pages::EndReaderWait();
}

// A field that does not convert is 0, and the speaker is always off when the
// command ends.
void SoundCommand(std::string_view, std::string_view argument) {
  language::NumberFieldPair fields = language::SoundArguments(argument);
  console::StartTone(Unsigned16(fields.first.number.value));
  console::PauseMs(Unsigned16(fields.second.number.value));
  console::StopTone();
}

void PauseCommand(std::string_view, std::string_view argument) {
  language::ParsedInteger pause = language::ParseInteger(argument);
  if (pause.error_position != 0) return;
  console::PauseMs(Unsigned16(pause.value));
}

}  // namespace interpreter
