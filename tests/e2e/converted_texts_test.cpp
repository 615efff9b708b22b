// Texts nobody wrote for the interpreter, converted and viewed page by page:
// every character shows where it stands, and none of them ever runs.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/script_run.h"
#include "text/glyphs.h"
#include "text/utf8.h"

namespace {

// The glyphs of code-page-437 bytes, as the screen dump holds them.
std::string Shown(const std::string& cp437) {
  std::string shown;
  for (char byte : cp437) {
    const glyphs::Utf8Glyph& glyph = glyphs::Utf8(static_cast<uint8_t>(byte));
    shown.append(glyph.bytes, glyph.length);
  }
  return shown;
}

std::string InUtf8(const std::string& cp437) {
  std::string bytes(cp437.size() * 3, '\0');
  bytes.resize(utf8::FromCodePage437(cp437, bytes.data(), bytes.size()));
  return bytes;
}

std::string Joined(const std::vector<std::string>& lines, const char* line_end) {
  std::string text;
  for (const std::string& line : lines) text += line + line_end;
  return text;
}

// The rows of one page: the text's lines from row 2 down, one a row, a line
// of 80 characters too.
std::vector<std::string> PageRows(const std::vector<std::string>& lines, size_t first) {
  std::vector<std::string> rows(25);
  int row = 2;
  for (size_t i = first; i < lines.size() && i < first + 22; ++i) rows[row++ - 1] = Shown(lines[i].substr(0, 80));
  return rows;
}

struct Case {
  const char* name;
  std::vector<std::string> lines;  // code page 437, each under 81 characters
  bool utf8 = false;               // the text saved in UTF-8
};

// A long text whose pages of marks and pages of words take turns, so that a
// part fills up in every way.
std::vector<std::string> LongTextOfMarks() {
  std::vector<std::string> lines;
  for (int i = 1; i <= 1600; ++i) {
    std::string number = std::to_string(i);
    if ((i - 1) / 22 % 3 == 0) {
      lines.push_back("line " + number + " of plain words, nothing to escape here at all");
    } else if ((i - 1) / 22 % 3 == 1) {
      lines.push_back(number + std::string(79 - number.size(), '#'));
    } else {
      std::string line = number;
      while (line.size() < 79) line += line.size() % 2 ? "#" : "^";
      lines.push_back(line);
    }
  }
  return lines;
}

// Lines that fill their rows, 23 of them so that a page break follows one:
// words, a mark in the 80th column, marks alone, a mark first.
std::vector<std::string> Full80ColumnLines() {
  std::vector<std::string> lines;
  for (int i = 1; i <= 23; ++i) {
    std::string number = std::to_string(i);
    std::string line = number + " " + std::string(78 - number.size(), 'w') + (i % 3 == 0 ? "#" : "w");
    if (i == 5) line = std::string(80, '^');
    if (i == 7) line = "#" + line.substr(1);
    lines.push_back(line);
  }
  return lines;
}

TEST(ConvertedTexts, EveryCharacterShowsAndNoneRuns) {
  const std::string art_row = "\xc0*#*\xbf \xb3#\xb3 ^\xdb^ \xc9\xcd#\xcd\xbb";
  std::vector<std::string> art;
  for (int i = 1; i <= 34; ++i) art.push_back(art_row + " row " + std::to_string(i) + (i % 2 ? " #" : " ^"));
  const Case kCases[] = {
      {"a README with a heading, a power and an issue number",
       {"# Veltrax notes", "The sum is 5 ^ 2 = 25, see issue #12 for ~DOS~ details.", "## Building",
        "Run ~CALL SETUP~ or ~RUN REC :x~ by hand."}},
      {"marks at the start, the end and the middle of lines",
       {"#start", "end#", "mid#dle", "^start", "end^", "mid^dle", "~start", "end~", "mid~dle", "@start", "end@",
        "mid@dle", "#", "^", "~", "@", "##^^#^", "", "#~DOS~#", "^~RUN REC~^", "#~CALL OTHER~^", "~CLEAR~#@#@",
        "#include <stdio.h>", "echo $HOME # a shell comment ^ and more"}},
      {"a mark as the 80th character and a line of marks alone",
       {std::string(79, 'x') + "#", "after the 80th", std::string(80, '#'), std::string(80, '^'), "last"}},
      {"twenty-two lines of 80 columns to a page, none scrolled away", Full80ColumnLines()},
      {"code-page-437 art on two pages", art},
      {"the same art saved as UTF-8", art, true},
      {"a long text of marks, in parts", LongTextOfMarks()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string text = Joined(c.lines, c.utf8 ? "\n" : "\r\n");
    vxtest::ScriptRun convert = vxtest::ScriptRun().Program("vxconv").File("TEXT.TXT", c.utf8 ? InUtf8(text) : text)
                                    .Arguments({"TEXT.TXT", "TEXT.VXC"});
    std::string folder = convert.Prepare();
    vxtest::RunResult converted = convert.Run();
    ASSERT_EQ(converted.exit_code, 0) << converted.screen.Text();
    int parts = 1;
    while (converted.HasFile("TEXT-" + std::to_string(parts + 1) + ".VXC")) ++parts;
    for (int part = 1; part <= parts; ++part) {
      std::string name = part == 1 ? "TEXT.VXC" : "TEXT-" + std::to_string(part) + ".VXC";
      EXPECT_LE(converted.File(name).size(), 32670u) << name;
    }

    // A shell, a program and a script that leave a mark if anything starts them.
    std::string recorder = vxtest::ProgramPath("record_args");
    ASSERT_EQ(symlink(recorder.c_str(), (folder + "/REC").c_str()), 0);
    vxtest::WriteFile(folder + "/OTHER.VXC", "~RUN REC :other~");
    vxtest::WriteFile(folder + "/SETUP.VXC", "~RUN REC :setup~");
    size_t pages = c.lines.size() / 22 + 1;  // a key at every page break and at the end
    vxtest::RunResult shown = vxtest::ScriptRun()
                                  .In(folder)
                                  .Arguments({"TEXT", "7", "X"})
                                  .Setting("SHELL=" + recorder)
                                  .Setting("VELTRAX_PAGES=" + folder + "/pages")
                                  .Keys(std::string(pages, 'x'))
                                  .Timeout(120)
                                  .Run();
    EXPECT_EQ(shown.exit_code, 0) << shown.screen.Text();
    EXPECT_FALSE(shown.HasFile("record.log")) << shown.File("record.log");
    size_t dumped = (c.lines.size() + 21) / 22;  // the pages that hold the text's lines
    std::vector<vxtest::Screen> dumps = vxtest::PageDumps(folder + "/pages", static_cast<int>(dumped));
    ASSERT_EQ(dumps.size(), dumped) << "page " << dumps.size() + 1 << " has no dump";
    for (size_t page = 0; page < dumped; ++page) {
      const vxtest::Screen& screen = dumps[page];
      std::string name = "page " + std::to_string(page + 1);
      std::vector<std::string> rows = PageRows(c.lines, page * 22);
      for (int row = 1; row <= 23; ++row) {
        EXPECT_EQ(screen.Row(row), rows[row - 1]) << name << ", row " << row;
      }
      // Every part in the colour the first was started in.
      EXPECT_EQ(screen.Attribute(1, 2), 0x07) << name;
    }
  }
}

}  // namespace
