// Screen, colour and cursor commands.
#include "interpreter/commands.h"

namespace interpreter {

void ColourWordCommand(std::string_view, std::string_view) {}

void ClearCommand(std::string_view, std::string_view) {}

void AsciiCommand(std::string_view, std::string_view) {}

void XyCommand(std::string_view, std::string_view) {}

void BackCommand(std::string_view, std::string_view) {}

void ColorCommand(std::string_view, std::string_view) {}

void BcolorCommand(std::string_view, std::string_view) {}

void CenterCommand(std::string_view, std::string_view) {}

}  // namespace interpreter
