// CenterText.
#include "interpreter/text_helpers.h"

#include "language/numbers.h"
#include "text/bounded_string.h"
#include "process/console.h"

namespace interpreter {

// Centres by byte count after cutting the text to 255 bytes.
void CenterText(uint8_t row, std::string_view text) {
  BoundedString<255> line(text);
  // With 80 columns, 29 characters give 51 / 2, so column 25.
  int column = (screen::kColumns - static_cast<int>(line.Size())) / 2;  // C division truncates toward zero
  console::MoveCursor(language::Low8(column), row);
  console::WriteText(line.View());
  console::WriteNewLine();
}

}  // namespace interpreter
