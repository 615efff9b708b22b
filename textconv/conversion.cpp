// The line reader and the conversion loop: one text line read, written and
// counted at a time.
#include "textconv/conversion.h"

#include "language/script.h"
#include "text/utf8.h"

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
      // A Linux text ends its lines with line feeds alone.
      if (byte == kLineFeed) {
        reader.phase = LinePhase::kBetweenLines;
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

std::string_view ShownMark(uint8_t byte) {
  if (byte == '#') return "~ASCII35~";
  if (byte == '^') return "~ASCII94~";
  if (byte == kCtrlZ) return "~ASCII26~";
  return {};
}

namespace {

// The bytes of the text as code page 437: UTF-8 converted, any other byte as
// it is. A text read as it comes is UTF-8 only while it is valid UTF-8.
class TextBytes {
 public:
  enum class Reading : uint8_t { kCodePage437, kUtf8, kUtf8WhileValid };
  TextBytes(devices::TextFileHandle& text, Reading reading) : text_(text), reading_(reading) {}
  // False at the physical end.
  bool Next(uint8_t* byte) {
    while (head_ == tail_) {
      if (ended_) return false;
      head_ = 0;
      tail_ = 0;
      if (text_.AtPhysicalEnd()) {
        ended_ = true;
        for (size_t i = 0; i < held_; ++i) pending_[tail_++] = held_bytes_[i];  // a character cut off
        if (reading_ == Reading::kUtf8) tail_ = decoder_.Finish(pending_);
        continue;
      }
      Take(text_.ReadByte());
    }
    *byte = pending_[head_++];
    return true;
  }

 private:
  void Take(uint8_t raw) {
    if (reading_ == Reading::kCodePage437) {
      pending_[tail_++] = raw;
    } else if (reading_ == Reading::kUtf8) {
      tail_ = decoder_.Feed(raw, pending_);
    } else {
      held_bytes_[held_++] = raw;
      scan_.Feed(raw);
      if (!scan_.Utf8SoFar()) {
        // Not UTF-8 after all: the bytes of this character, and all after, as they are.
        for (size_t i = 0; i < held_; ++i) pending_[tail_++] = held_bytes_[i];
        held_ = 0;
        reading_ = Reading::kCodePage437;
      } else if (scan_.BetweenCharacters()) {
        for (size_t i = 0; i < held_; ++i) tail_ += decoder_.Feed(held_bytes_[i], pending_ + tail_);
        held_ = 0;
      }
    }
  }

  devices::TextFileHandle& text_;
  Reading reading_;
  utf8::Scan scan_;
  utf8::Decoder decoder_;
  uint8_t held_bytes_[4] = {};
  size_t held_ = 0;
  uint8_t pending_[8] = {};
  size_t head_ = 0;
  size_t tail_ = 0;
  bool ended_ = false;
};

void WriteLine(devices::TextFileHandle& script, std::string_view line, size_t* size) {
  script.Write(line);
  script.WriteLineEnd();
  *size += line.size() + 2;
}

// A fixed line of the script, whose "#" at the start ends the literal text:
// left out where the literal was ended already.
void WriteFixedLine(devices::TextFileHandle& script, std::string_view line, size_t* size, bool* literal_open) {
  if (!*literal_open && !line.empty() && line[0] == '#') line.remove_prefix(1);
  WriteLine(script, line, size);
  *literal_open = !line.empty() && line.back() == '#';
}

// A line that reaches the 80th column: the cursor has gone on to the next row
// after it, so its line end, which would add a row more, stays out of the
// literal text. Bell and backspace advance no column.
bool FillsItsRow(std::string_view line) {
  if (line.size() < static_cast<size_t>(screen::kColumns)) return false;
  for (char character : line) {
    if (character == 7 || character == 8) return false;
  }
  return true;
}

// The bytes a text line takes in the script at most, line end included.
size_t ScriptSize(std::string_view line) {
  size_t size = line.size() + 2 + (FillsItsRow(line) ? 2 : 0);  // the literal ended, and begun again
  bool in_marks = false;
  for (char character : line) {
    std::string_view shown = ShownMark(static_cast<uint8_t>(character));
    if (!shown.empty()) size += shown.size() - 1 + (in_marks ? 0 : 2);
    in_marks = !shown.empty();
  }
  return size;
}

// A text line as literal text: every run of marks closes the literal, is
// shown by commands, and opens it again; the line end stays in the literal
// unless the line fills its row.
void WriteTextLine(devices::TextFileHandle& script, std::string_view line, size_t* size, bool* literal_open) {
  bool open = *literal_open;
  size_t written = 2;
  auto mark = [&](std::string_view text) {
    script.Write(text);
    written += text.size();
  };
  size_t run = 0;
  for (size_t i = 0; i <= line.size(); ++i) {
    std::string_view shown = i < line.size() ? ShownMark(static_cast<uint8_t>(line[i])) : std::string_view();
    if (i < line.size() && shown.empty()) {
      if (!open) mark("#");
      open = true;
      continue;
    }
    mark(line.substr(run, i - run));
    run = i + 1;
    if (i == line.size()) break;
    if (open) mark("#");
    open = false;
    mark(shown);
  }
  if (open == FillsItsRow(line)) mark("#");
  script.WriteLineEnd();
  *literal_open = !FillsItsRow(line);
  *size += written;
}

// The text's lines in order, with room to look a page ahead.
class TextLines {
 public:
  explicit TextLines(TextBytes& bytes) : bytes_(bytes) {}

  // False once the text has ended.
  bool Next(TextLine* line) {
    if (held_ == 0 && !Read()) return false;
    *line = ahead_[first_];
    first_ = (first_ + 1) % kLinesPerPage;
    --held_;
    return true;
  }

  // The script bytes of the next page, its lines read now where they were not.
  size_t NextPageSize() {
    while (held_ < kLinesPerPage && Read()) {
    }
    size_t size = 0;
    for (int i = 0; i < held_; ++i) size += ScriptSize(ahead_[(first_ + i) % kLinesPerPage]);
    return size;
  }

 private:
  // Adds one line to those held; false at the end of the text.
  bool Read() {
    while (!ended_) {
      uint8_t byte;
      LineStep step = bytes_.Next(&byte) ? Feed(reader_, byte) : (FinishText(reader_) ? LineStep::kLastLine
                                                                                        : LineStep::kEnd);
      if (step == LineStep::kLastLine || step == LineStep::kEnd) ended_ = true;
      if (step == LineStep::kLineDone || step == LineStep::kLastLine) {
        ahead_[(first_ + held_) % kLinesPerPage] = reader_.line;
        ++held_;
        return true;
      }
    }
    return false;
  }

  TextBytes& bytes_;
  LineReader reader_;
  TextLine ahead_[kLinesPerPage];
  int first_ = 0;
  int held_ = 0;
  bool ended_ = false;
};

// What a part must still find room for after a page: the page break that
// goes on in the next part, or the closing line.
constexpr size_t kContinuationRoom = kPageBreakLine.size() - 1 + kKeepColour.size() + kLongestDoNext + 2;
constexpr size_t kAfterPageRoom = kContinuationRoom > kClosingLine.size() + 2 ? kContinuationRoom
                                                                               : kClosingLine.size() + 2;

// Whether the page after a page break still fits in the part holding `size`
// bytes: the next page is read ahead only when a page of marks might not fit.
bool NextPageFits(size_t size, TextLines& lines) {
  size_t used = size + kPageBreakLine.size() + 2 + kAfterPageRoom;
  if (used > kScriptLimit) return false;
  if (kLongestPage <= kScriptLimit - used) return true;
  return lines.NextPageSize() <= kScriptLimit - used;
}

}  // namespace

bool ScriptParts::OpenNext() {
  devices::TextFileHandle& next = later_parts_[(count_ + 1) % 2];
  if (count_ == kMostParts || !open_part_(count_ + 1, next)) return false;
  next_ = &next;
  return true;
}

BoundedString<255> ScriptParts::DoNext() const {
  BoundedString<255> command("~DO ");
  command.Append(next_->Name());
  command.Append(" 1~");
  return command;
}

void ScriptParts::GoOn() {
  part_->Flush();
  if (part_ != &script_) part_->Close();
  ++count_;
  part_ = next_;
}

void ScriptParts::Finish() {
  if (part_ != &script_) part_->Close();
}

bool ReadAsUtf8(devices::TextFileHandle& text) {
  switch (language::ScriptCharset()) {
    case language::CharsetSetting::kUtf8:
      return true;
    case language::CharsetSetting::kCodePage437:
      return false;
    case language::CharsetSetting::kAuto:
      break;
  }
  // A text that can be read twice is judged whole; one from a pipe as it comes.
  if (!text.Rewindable()) return true;
  utf8::Scan scan;
  uint8_t chunk[1024];
  while (!text.AtEnd()) {
    size_t count = text.ReadBytes(chunk, sizeof chunk);
    scan.Feed(chunk, count);
    if (!scan.ValidSoFar()) break;
  }
  text.Rewind();
  return scan.IsUtf8Text();
}

Conversion ConvertText(devices::TextFileHandle& text, devices::TextFileHandle& script, ShowProgress show,
                       OpenPart open_part) {
  TextBytes::Reading reading = TextBytes::Reading::kCodePage437;
  if (ReadAsUtf8(text)) {
    bool judged = language::ScriptCharset() == language::CharsetSetting::kUtf8 || text.Rewindable();
    reading = judged ? TextBytes::Reading::kUtf8 : TextBytes::Reading::kUtf8WhileValid;
  }
  TextBytes bytes(text, reading);
  TextLines lines(bytes);
  ScriptParts parts(script, open_part);
  Conversion result{1, 1, true};
  size_t size = 0;
  bool literal_open = true;
  WriteLine(parts.Part(), kOpeningLine, &size);
  show(result.next_line);
  int page_lines = 0;
  TextLine line;
  while (lines.Next(&line)) {
    WriteTextLine(parts.Part(), line, &size, &literal_open);
    if (++page_lines == kLinesPerPage) {
      page_lines = 0;
      // A script holds 32,670 bytes: one that could not take another page
      // goes on in the next part, which its last page break starts.
      if (!NextPageFits(size, lines)) {
        if (!parts.OpenNext()) {
          result.whole = false;
          break;
        }
        // ~+KEEP~ starts the next part in the colour this one shows in, not in ~DO's red.
        BoundedString<255> continuation(kPageBreakLine.substr(0, kPageBreakLine.size() - 1));
        continuation.Append(kKeepColour);
        continuation.Append(parts.DoNext());
        WriteFixedLine(parts.Part(), continuation, &size, &literal_open);
        parts.GoOn();
        size = 0;
        WriteLine(parts.Part(), kOpeningLine, &size);
        literal_open = true;
      } else {
        WriteFixedLine(parts.Part(), kPageBreakLine, &size, &literal_open);
      }
    }
    // In the file before the screen counts it: a count shown is never ahead of the file.
    parts.Part().Flush();
    show(++result.next_line);
  }
  WriteFixedLine(parts.Part(), kClosingLine, &size, &literal_open);
  parts.Finish();
  result.parts = parts.Count();
  return result;
}

}  // namespace textconv
