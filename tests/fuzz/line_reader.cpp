// Fuzz target: the line reader of vxconv against the text file layer's own
// rules written out plainly: while the text has not ended (its physical end,
// or a Ctrl-Z next), read a line up to a CR, a LF or a Ctrl-Z, keeping 80
// characters, and skip the CR and one LF right after it, or the LF.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "textconv/conversion.h"

namespace {

void Check(bool condition) {
  if (!condition) abort();
}

std::vector<std::string> Reference(std::string_view text) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size() && text[i] != '\x1a') {
    std::string line;
    while (i < text.size() && text[i] != '\r' && text[i] != '\n' && text[i] != '\x1a') {
      if (line.size() < 80) line += text[i];
      ++i;
    }
    if (i < text.size() && text[i] == '\r') {
      ++i;
      if (i < text.size() && text[i] == '\n') ++i;
    } else if (i < text.size() && text[i] == '\n') {
      ++i;
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> read;
  textconv::LineReader reader;
  bool ended = false;
  for (size_t i = 0; i < size && !ended; ++i) {
    textconv::LineStep step = textconv::Feed(reader, data[i]);
    if (step == textconv::LineStep::kLineDone || step == textconv::LineStep::kLastLine) {
      Check(reader.line.Size() <= 80);
      read.emplace_back(reader.line.View());
    }
    ended = step == textconv::LineStep::kLastLine || step == textconv::LineStep::kEnd;
  }
  if (!ended && textconv::FinishText(reader)) read.emplace_back(reader.line.View());
  // Once ended, the reader stays ended.
  Check(textconv::Feed(reader, 'x') == textconv::LineStep::kEnd);
  Check(read == Reference(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
