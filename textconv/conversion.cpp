// The line reader and the conversion loop: one text line read, written and
// counted at a time.
#include "textconv/conversion.h"

namespace textconv {

LineStep Feed(LineReader& reader, uint8_t byte) {
  switch (reader.phase) {
    case LinePhase::kEnded:
      return LineStep::kEnd;
    case LinePhase::kAfterCarriageReturn:
      reader.phase = LinePhase::kBetweenLines;
      if (byte == kLineFeed) return LineStep::kMore;
      [[fallthrough]];
    case LinePhase::kBetweenLines:
      if (byte == kCtrlZ) {
        reader.phase = LinePhase::kEnded;
        return LineStep::kEnd;
      }
      reader.line.Clear();
      reader.phase = LinePhase::kInLine;
      [[fallthrough]];
    case LinePhase::kInLine:
      if (byte == kCarriageReturn) {
        reader.phase = LinePhase::kAfterCarriageReturn;
        return LineStep::kLineDone;
      }
      if (byte == kCtrlZ) {
        reader.phase = LinePhase::kEnded;
        return LineStep::kLastLine;
      }
      reader.line.Append(byte);  // past the 80th character the rest of the line is dropped
      return LineStep::kMore;
  }
  return LineStep::kEnd;
}

bool FinishText(LineReader& reader) {
  bool pending = reader.phase == LinePhase::kInLine;
  reader.phase = LinePhase::kEnded;
  return pending;
}

void ConvertText(platform::TextFileHandle& text, platform::TextFileHandle& script, ShowProgress show) {
  script.Write(kOpeningLine);
  script.WriteLineEnd();
  int32_t next_line = 1;
  show(next_line);
  int page_lines = 0;
  LineReader reader;
  while (true) {
    LineStep step;
    if (text.AtPhysicalEnd()) {
      step = FinishText(reader) ? LineStep::kLastLine : LineStep::kEnd;
    } else {
      step = Feed(reader, text.ReadByte());
    }
    if (step == LineStep::kLineDone || step == LineStep::kLastLine) {
      script.Write(reader.line);
      script.WriteLineEnd();
      show(++next_line);
      if (++page_lines == kLinesPerPage) {
        script.Write(kPageBreakLine);
        script.WriteLineEnd();
        page_lines = 0;
      }
      script.Flush();
    }
    if (step == LineStep::kLastLine || step == LineStep::kEnd) break;
  }
  script.Write(kClosingLine);
  script.WriteLineEnd();
}

}  // namespace textconv
