// The converter's line reader fed bytes: where lines end, what a line keeps,
// and where the text ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/text_file.h"
#include "textconv/conversion.h"
#include "tests/support/files.h"

namespace {

using textconv::LineStep;

struct Result {
  std::vector<std::string> lines;
  size_t bytes_read = 0;  // the text is fed until the reader says it has ended
};

Result ReadLines(const std::string& text) {
  textconv::LineReader reader;
  Result result;
  for (char byte : text) {
    ++result.bytes_read;
    LineStep step = textconv::Feed(reader, static_cast<uint8_t>(byte));
    if (step == LineStep::kLineDone || step == LineStep::kLastLine) {
      result.lines.push_back(std::string(reader.line.View()));
    }
    if (step == LineStep::kLastLine || step == LineStep::kEnd) return result;
  }
  if (textconv::FinishText(reader)) result.lines.push_back(std::string(reader.line.View()));
  return result;
}

TEST(LineReader, LinesOfAText) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  const std::string x80(80, 'x');
  const std::string lf_text = [] {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "ab\n";
    return text;
  }();
  const Case cases[] = {
      {"nothing", "", {}},
      {"a Ctrl-Z first", "\x1a" "abc\r\n", {}},
      {"one line with its line end", "abc\r\n", {"abc"}},
      {"a carriage return alone ends a line", "abc\rdef\r", {"abc", "def"}},
      {"a last line without a line end", "abc\r\ndef", {"abc", "def"}},
      {"empty lines", "\r\n\r\n", {"", ""}},
      {"only one line feed after a carriage return is skipped", "a\r\n\nb", {"a", "", "b"}},
      {"two carriage returns", "a\r\r\n", {"a", ""}},
      {"a lone line feed ends a line, as Linux texts end them", "\n", {""}},
      {"line feeds without carriage returns end lines", "a\nb\nc", {"a", "b", "c"}},
      {"a Linux text gives every line", lf_text, std::vector<std::string>(40, "ab")},
      {"a line feed then a carriage return: two line ends", "a\n\rb", {"a", "", "b"}},
      {"NUL and other bytes are kept", std::string("a\0b\t#~^@\xff", 9), {std::string("a\0b\t#~^@\xff", 9)}},
      {"80 characters stay whole", x80 + "\r\nnext", {x80, "next"}},
      {"81 characters keep 80", x80 + "y\r\nnext", {x80, "next"}},
      {"100 characters keep 80", x80 + std::string(20, 'y') + "\r\nnext", {x80, "next"}},
      {"a Ctrl-Z in a line ends the text after its start", "one\r\ntw\x1ao\r\nthree", {"one", "tw"}},
      {"a Ctrl-Z after a line end", "one\r\n\x1a\r\nx", {"one"}},
      {"a Ctrl-Z right after a carriage return", "one\r\x1a" "x", {"one"}},
      {"a Ctrl-Z in the cut part of a long line", x80 + "yy\x1a\r\nnext", {x80}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadLines(c.text).lines, c.lines) << c.name;
}

TEST(LineReader, NothingAfterACtrlZIsRead) {
  struct Case {
    std::string text;
    size_t bytes_read;
  };
  const Case cases[] = {
      {"ab\x1a" "cd", 3},
      {"ab\r\n\x1a" "cd", 5},
      {"\x1a\x1a", 1},
      {std::string(90, 'x') + "\x1a" "cd", 91},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadLines(c.text).bytes_read, c.bytes_read) << c.text;
}

TEST(LineReader, AnEndedTextStaysEnded) {
  textconv::LineReader reader;
  EXPECT_EQ(textconv::Feed(reader, 'a'), LineStep::kMore);
  EXPECT_EQ(textconv::Feed(reader, 26), LineStep::kLastLine);
  EXPECT_EQ(textconv::Feed(reader, 'b'), LineStep::kEnd);
  EXPECT_EQ(textconv::Feed(reader, 13), LineStep::kEnd);
  EXPECT_FALSE(textconv::FinishText(reader));
}

// The reader keeps the rule of the file layer's line reading and end test,
// which the interpreter's own text files follow.
TEST(LineReader, AgreesWithTheFileLayer) {
  const std::string x80(80, 'x');
  const std::string texts[] = {
      "", "\x1a", "abc", "abc\r\n", "abc\r", "\r\n\r\n", "a\r\n\nb", "a\r\r\n", "\n", "a\nb\r\n",
      x80 + "yy\r\nz", x80 + "\r\nz", x80 + "yy\x1a\r\nz", "one\r\ntw\x1ao\r\n", "one\r\x1a" "x",
      std::string("a\0b\r\n\0", 6),
  };
  std::string path = vxtest::MakeTemporaryDirectory() + "/text";
  for (const std::string& text : texts) {
    vxtest::WriteFile(path, text);
    devices::TextFileHandle file;
    file.Assign(path);
    ASSERT_TRUE(file.OpenForReading(devices::OnFailure::kRecord));
    std::vector<std::string> lines;
    while (!file.AtEnd()) {
      textconv::TextLine line;
      file.ReadLine(line);
      lines.push_back(std::string(line.View()));
    }
    file.Close();
    EXPECT_EQ(ReadLines(text).lines, lines) << text;
  }
}

// When the screen counts a line, the line is already in the script file, so
// a program killed right after the count has lost nothing it counted.
std::string g_script_path;
std::vector<std::string> g_seen_at_count;

void RecordFileAtCount(int32_t) { g_seen_at_count.push_back(vxtest::ReadFile(g_script_path)); }

TEST(ConvertText, EachLineIsInTheFileBeforeItIsCounted) {
  std::string directory = vxtest::MakeTemporaryDirectory();
  std::string text;
  for (int number = 1; number <= 23; ++number) text += "line " + std::to_string(number) + "\r\n";
  vxtest::WriteFile(directory + "/text", text);
  g_script_path = directory + "/script";
  g_seen_at_count.clear();
  devices::TextFileHandle text_file;
  text_file.Assign(directory + "/text");
  ASSERT_TRUE(text_file.OpenForReading(devices::OnFailure::kRecord));
  devices::TextFileHandle script;
  script.Assign(g_script_path);
  ASSERT_TRUE(script.CreateForWriting(devices::OnFailure::kRecord));
  textconv::ConvertText(text_file, script, RecordFileAtCount, [](int, devices::TextFileHandle&) { return false; });
  script.Close();
  text_file.Close();
  ASSERT_EQ(g_seen_at_count.size(), 24u);  // the first count, then one for each line
  for (size_t count = 1; count < g_seen_at_count.size(); ++count) {
    std::string line = "line " + std::to_string(count) + "\r\n";
    EXPECT_NE(g_seen_at_count[count].find(line), std::string::npos) << "line " << count << " was counted first";
  }
  // The page break after line 22 is written with it.
  EXPECT_NE(g_seen_at_count[22].find("line 22\r\n# ~XY29,24~ ~MORE~ ~CLEAR~ #\r\n"), std::string::npos);
}

}  // namespace
