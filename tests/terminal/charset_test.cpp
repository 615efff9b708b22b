// A code-page-437 terminal: when the locale or the setting says the terminal
// takes code-page-437 bytes, every glyph goes out as its byte and typed bytes
// are read as the same glyphs. The bytes are taken from the pane before tmux
// reads them, so each one is seen as the program wrote it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/clock.h"
#include "tests/support/files.h"
#include "tests/support/script_run.h"
#include "tests/support/tmux.h"

namespace {

// Every byte but the marks of literal text and those it acts on.
std::string EveryCharacter() {
  std::string bytes;
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == '#' || byte == '^' || byte == 7 || byte == 8 || byte == 10 || byte == 13 || byte == 26) continue;
    bytes += static_cast<char>(byte);
  }
  return bytes;
}

// The printable bytes between two markers, the control sequences between the
// rows they fill left out.
std::string GlyphBytesBetween(const std::string& output, const std::string& start, const std::string& end) {
  size_t first = output.find(start);
  size_t last = output.rfind(end);
  if (first == std::string::npos || last == std::string::npos || last < first) return "";
  std::string between = output.substr(first + start.size(), last - first - start.size());
  std::string glyphs;
  for (size_t i = 0; i < between.size(); ++i) {
    if (between[i] != '\x1b') {
      glyphs += between[i];
      continue;
    }
    while (++i < between.size() && !(between[i] >= 0x40 && between[i] <= 0x7E && between[i] != '[')) {
    }
  }
  return glyphs;
}

TEST(Charset, ACodePage437TerminalGetsTheBytesAndTypesThem) {
  REQUIRE_TMUX();
  struct Case {
    const char* name;
    std::vector<std::string> environment;
  };
  const Case kCases[] = {
      {"the locale's character set", {"LANG=en_US.IBM437", "LC_ALL=", "LC_CTYPE="}},
      {"the setting", {"VELTRAX_TERMINAL_CHARSET=cp437", "LANG=C.UTF-8", "LC_ALL="}},
  };
  std::string expected;
  for (char byte : EveryCharacter()) {
    uint8_t code = static_cast<uint8_t>(byte);
    expected += code < 0x20 || code == 0x7F ? '.' : byte;  // a control byte would act, not show
  }
  for (const Case& c : kCases) {
    vxtest::ScriptRun show =
        vxtest::ScriptRun()
            .File("DEMO.VXC", "~CLEAR~#START:" + EveryCharacter() + ":END#~GET A~~OPEN TYPED~~APPEND A~")
            .Arguments({"DEMO", "7", "X"});
    std::string directory = show.Prepare();
    vxtest::Tmux terminal(80, 25, c.environment);
    std::string sent = directory + "/sent.bytes";
    terminal.CopyOutputTo(sent);
    terminal.RunAndHold(directory, show.CommandLine());
    ASSERT_TRUE(vxtest::WaitFor([&] { return vxtest::ReadFile(sent).find(":END") != std::string::npos; }, 10000, 20))
        << c.name;
    EXPECT_EQ(GlyphBytesBetween(vxtest::ReadFile(sent), "START:", ":END"), expected) << c.name;
    // é and £ as a code-page-437 keyboard sends them.
    terminal.SendBytes("\x82\x9c\r");
    EXPECT_EQ(terminal.WaitForExit(), 0) << c.name << "\n" << terminal.Capture();
    EXPECT_EQ(vxtest::ReadFile(directory + "/TYPED"), "\x82\x9c\r\n") << c.name;
    // The echo of the typed line went out in the same bytes.
    EXPECT_NE(vxtest::ReadFile(sent).find("\x82\x9c"), std::string::npos) << c.name;
  }
}

}  // namespace
