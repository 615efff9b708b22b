// The conversion loop: one text line read, written and counted at a time.
#include "textconv/conversion.h"

namespace textconv {

void ConvertText(platform::TextFileHandle& text, platform::TextFileHandle& script, ShowProgress show) {
  script.Write(kOpeningLine);
  script.WriteLineEnd();
  int32_t next_line = 1;
  show(next_line);
  int page_lines = 0;
  while (!text.AtEnd()) {
    TextLine line;
    text.ReadLine(line);
    script.Write(line);
    script.WriteLineEnd();
    show(++next_line);
    if (++page_lines == kLinesPerPage) {
      script.Write(kPageBreakLine);
      script.WriteLineEnd();
      page_lines = 0;
    }
    script.Flush();
  }
  script.Write(kClosingLine);
  script.WriteLineEnd();
}

}  // namespace textconv
