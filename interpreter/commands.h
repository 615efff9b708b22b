// The actions of the command table, one group of commands per source file.
#pragma once

#include <string_view>

namespace interpreter {

// Each takes the token as the run loop made it and the argument text the table cut.
// program_commands.cpp
void RunCommand(std::string_view token, std::string_view argument);
void DoCommand(std::string_view token, std::string_view argument);
void CallCommand(std::string_view token, std::string_view argument);
void DosCommand(std::string_view token, std::string_view argument);
void KeepCommand(std::string_view token, std::string_view argument);
// Starts the interpreter on a script, with a tail that gives it light green and
// no closing screen, and waits for it.
void RunSubScript(std::string_view name);
// variable_commands.cpp
void SetCommand(std::string_view token, std::string_view argument);
void GetCommand(std::string_view token, std::string_view argument);
void UseCommand(std::string_view token, std::string_view argument);
// conditional_commands.cpp
void IfNotCommand(std::string_view token, std::string_view argument);
void IfCommand(std::string_view token, std::string_view argument);
// header_commands.cpp
void ProgramCommand(std::string_view token, std::string_view argument);
void AuthorCommand(std::string_view token, std::string_view argument);
void HistoryCommand(std::string_view token, std::string_view argument);
void HaltCommand(std::string_view token, std::string_view argument);
void EndCommand(std::string_view token, std::string_view argument);
// timing_commands.cpp
void TimeCommand(std::string_view token, std::string_view argument);
void DateCommand(std::string_view token, std::string_view argument);
void MoreCommand(std::string_view token, std::string_view argument);
void EnterCommand(std::string_view token, std::string_view argument);
void SoundCommand(std::string_view token, std::string_view argument);
void PauseCommand(std::string_view token, std::string_view argument);
void KeyCommand(std::string_view token, std::string_view argument);
// screen_commands.cpp
void ColourWordCommand(std::string_view token, std::string_view argument);
void ClearCommand(std::string_view token, std::string_view argument);
void AsciiCommand(std::string_view token, std::string_view argument);
void XyCommand(std::string_view token, std::string_view argument);
void BackCommand(std::string_view token, std::string_view argument);
void ColorCommand(std::string_view token, std::string_view argument);
void BcolorCommand(std::string_view token, std::string_view argument);
void CenterCommand(std::string_view token, std::string_view argument);
void GlyphCommand(std::string_view token, std::string_view argument);
void IceCommand(std::string_view token, std::string_view argument);
void BlinkCommand(std::string_view token, std::string_view argument);
// output_commands.cpp
void OpenCommand(std::string_view token, std::string_view argument);
void AppendCommand(std::string_view token, std::string_view argument);
void PrintCommand(std::string_view token, std::string_view argument);

}  // namespace interpreter
