// The renderer byte for byte: a screen and what the terminal shows in, the
// bytes of one frame out, as terminal emulators test their own output.
#include "terminal/render.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "screen/colours.h"
#include "screen/screen.h"

namespace {

using terminal::RenderOptions;
using terminal::Shadow;
using terminal::TerminalSize;

constexpr TerminalSize kFull = {80, 25};
constexpr RenderOptions kAnsi = {false, false};
constexpr RenderOptions kTrueColour = {true, false};

void Collect(void* context, const char* bytes, size_t length) {
  static_cast<std::string*>(context)->append(bytes, length);
}

// A small buffer on purpose: frames longer than it go out in several parts.
std::string Frame(const screen::Screen& screen, Shadow& shadow, TerminalSize size = kFull,
                  const RenderOptions& options = kAnsi) {
  std::string bytes;
  char buffer[64];
  terminal::FrameSink sink{buffer, sizeof buffer, 0, Collect, &bytes};
  terminal::RenderFrame(screen, shadow, size, options, sink);
  sink.Flush();
  return bytes;
}

// A terminal that shows a cleared light-grey screen, as the shadow knows.
struct Synced {
  screen::Screen screen;
  Shadow shadow;
  explicit Synced(TerminalSize size = kFull) {
    screen::Initialise(screen);
    terminal::InitialiseShadow(shadow);
    screen::Clear(screen, screen::kLightGrey);
    Frame(screen, shadow, size);
  }
};

struct Case {
  const char* name;
  std::function<void(Synced&)> change;
  std::string expected;
  TerminalSize size = kFull;
  RenderOptions options = kAnsi;
};

TEST(Render, OneFrameByteForByte) {
  const Case kCases[] = {
      {"nothing changed", [](Synced&) {}, ""},
      {"one cell, yellow on blue",
       [](Synced& t) {
         screen::MoveCursor(t.screen, 10, 5);
         screen::Write(t.screen, 0x1E, 'A');
       },
       "\x1b[5;10H\x1b[0;93;44mA"},
      {"the same cell in 24-bit colour",
       [](Synced& t) {
         screen::MoveCursor(t.screen, 10, 5);
         screen::Write(t.screen, 0x1E, 'A');
       },
       "\x1b[5;10H\x1b[0;38;2;255;255;85;48;2;0;0;170mA", kFull, kTrueColour},
      {"brown is not dark yellow in 24-bit colour",
       [](Synced& t) { screen::Write(t.screen, screen::kBrown, 'b'); },
       "\x1b[0;38;2;170;85;0;48;2;0;0;0mb", kFull, kTrueColour},
      {"blinking light red",
       [](Synced& t) { screen::Write(t.screen, 0x8C, 'X'); },
       "\x1b[0;5;91;40mX"},
      {"with bright backgrounds the blink bit is a bright background, after its dark one for older terminals",
       [](Synced& t) {
         t.screen.bright_backgrounds = 1;
         screen::Write(t.screen, 0x9E, 'A');
       },
       "\x1b[0;93;44;104mA"},
      {"a bright background in 24-bit colour",
       [](Synced& t) {
         t.screen.bright_backgrounds = 1;
         screen::Write(t.screen, 0xC0, 'c');
       },
       "\x1b[0;38;2;0;0;0;48;2;255;85;85mc", kFull, kTrueColour},
      {"the mode switched on: a blinking cell shown again as a bright background, and no black blank erased",
       [](Synced& t) {
         screen::Write(t.screen, 0x87, std::string(9, ' '));
         screen::Write(t.screen, 0x8C, 'X');
         Frame(t.screen, t.shadow);
         t.screen.bright_backgrounds = 1;
       },
       "\x1b[1;1H\x1b[0;37;40;100m         \x1b[0;91;40;100mX"},
      {"and switched off again: blinking, and the black blanks erased",
       [](Synced& t) {
         t.screen.bright_backgrounds = 1;
         screen::Write(t.screen, 0x87, std::string(9, ' '));
         screen::Write(t.screen, 0x8C, 'X');
         Frame(t.screen, t.shadow);
         t.screen.bright_backgrounds = 0;
       },
       "\x1b[1;1H\x1b[0;5;37;40m\x1b[9X\x1b[1;10H\x1b[0;5;91;40mX"},
      {"the colour changes between two cells, not for a blank in the same background",
       [](Synced& t) {
         screen::Write(t.screen, screen::kRed, 'r');
         screen::Write(t.screen, screen::kGreen, 'g');
         screen::Write(t.screen, screen::kGreen, ' ');
       },
       "\x1b[0;31;40mr\x1b[0;32;40mg\x1b[1;4H"},
      {"a run of blanks in another background is written, not erased",
       [](Synced& t) { screen::Write(t.screen, 0x17, std::string(10, ' ')); },
       "\x1b[0;37;44m          "},
      {"a run of eight black blanks over text is erased",
       [](Synced& t) {
         screen::Write(t.screen, 7, "ABCDEFGH");
         Frame(t.screen, t.shadow);
         screen::Clear(t.screen, 7);
       },
       "\x1b[1;1H\x1b[80X"},
      {"the cursor alone",
       [](Synced& t) { screen::MoveCursor(t.screen, 40, 12); },
       "\x1b[12;40H"},
      {"one scroll: one line feed inside the scroll region, the new row drawn",
       [](Synced& t) {
         screen::MoveCursor(t.screen, 1, 25);
         screen::Write(t.screen, 7, "\r\n");
       },
       "\x1b[1;25r\x1b[0m\x1b[25;1H\n\x1b[0;37;40m\x1b[80X"},
      {"three scrolls in one frame",
       [](Synced& t) {
         screen::MoveCursor(t.screen, 1, 25);
         screen::Write(t.screen, 7, "\r\n\r\n\r\n");
       },
       "\x1b[1;25r\x1b[0m\x1b[25;1H\n\n\n\x1b[23;1H\x1b[0;37;40m\x1b[80X\x1b[24;1H\x1b[80X\x1b[25;1H\x1b[80X"},
      {"scrolls before a clear are not shown",
       [](Synced& t) {
         screen::MoveCursor(t.screen, 1, 25);
         screen::Write(t.screen, 7, "\r\n\r\n");
         screen::Clear(t.screen, 7);
       },
       ""},
      {"a bell; more than three in one frame ring three times",
       [](Synced& t) { screen::Write(t.screen, 7, "\a\a\a\a\a"); },
       "\a\a\a"},
      {"bell counts another program spoilt ring at most three times",
       [](Synced& t) {
         t.shadow.bells_seen = 100;
         screen::Write(t.screen, 7, "\a");
       },
       "\a\a\a"},
      {"a terminal of 40 x 10 gets what fits of the first nine rows, the cursor left where it waits to wrap",
       [](Synced& t) { screen::Write(t.screen, 7, std::string(40, '-') + "ABCDEFGHIJ"); },
       std::string(40, '-'), TerminalSize{40, 10}},
      {"the cursor below the shown rows: they end at its row",
       [](Synced& t) {
         screen::MoveCursor(t.screen, 1, 12);
         screen::Write(t.screen, 7, 'Z');
       },
       [] {
         std::string bytes = "\x1b[40X";  // the terminal's row 1 now shows the window's row 4
         for (int row = 2; row <= 8; ++row) bytes += "\x1b[" + std::to_string(row) + ";1H\x1b[40X";
         return bytes + "\x1b[9;1HZ\x1b[39X";
       }(),
       TerminalSize{40, 10}},
      {"after a resize the terminal beyond the window is erased",
       [](Synced& t) { t.shadow.erase_outside = 1; },
       [] {
         std::string bytes = "\x1b[0m";
         for (int row = 1; row <= 25; ++row) bytes += "\x1b[" + std::to_string(row) + ";81H\x1b[K";
         return bytes + "\x1b[26;1H\x1b[J\x1b[1;1H";
       }(),
       TerminalSize{100, 30}},
      {"a repaint draws every cell again",
       [](Synced& t) {
         t.shadow.repaint = 1;
         screen::MoveCursor(t.screen, 1, 1);
       },
       [] {
         std::string bytes;
         for (int row = 1; row <= 25; ++row) {
           bytes += "\x1b[" + std::to_string(row) + ";1H";
           if (row == 1) bytes += "\x1b[0;37;40m";
           bytes += "\x1b[80X";
         }
         return bytes + "\x1b[1;1H";
       }()},
  };
  for (const Case& c : kCases) {
    Synced terminal(c.size);
    c.change(terminal);
    EXPECT_EQ(Frame(terminal.screen, terminal.shadow, c.size, c.options), c.expected) << c.name;
    // Whatever the frame sent, the shadow now says so: the next frame is empty.
    EXPECT_EQ(Frame(terminal.screen, terminal.shadow, c.size, c.options), "") << c.name << ", again";
  }
}

TEST(Render, PristineCellsKeepTheTerminalsOwnTextUnlessAsked) {
  screen::Screen screen;
  screen::Initialise(screen);
  Shadow shadow;
  terminal::InitialiseShadow(shadow);
  screen::MoveCursor(screen, 3, 2);
  screen::Write(screen, 7, 'x');
  // Only the written cell and the cursor: the rest shows what the shell left.
  EXPECT_EQ(Frame(screen, shadow), "\x1b[2;3H\x1b[0;37;40mx");

  screen::Screen blank;
  screen::Initialise(blank);
  Shadow recording;
  terminal::InitialiseShadow(recording);
  std::string drawn = Frame(blank, recording, kFull, RenderOptions{false, true});
  EXPECT_NE(drawn.find("\x1b[25;1H\x1b[80X"), std::string::npos) << "a recording draws the blank screen";
}

TEST(Render, ASmallTerminalSaysSoOnItsLastRow) {
  screen::Screen screen;
  screen::Initialise(screen);
  Shadow shadow;
  terminal::InitialiseShadow(shadow);
  std::string bytes = Frame(screen, shadow, TerminalSize{60, 20});
  std::string notice = std::string(terminal::kSmallTerminalNotice).substr(0, 60);
  EXPECT_EQ(bytes, "\x1b[20;1H\x1b[0;7m" + notice + "\x1b[K\x1b[1;1H");
  EXPECT_EQ(Frame(screen, shadow, TerminalSize{60, 20}), "") << "drawn once";
  EXPECT_EQ(Frame(screen, shadow, TerminalSize{80, 25}), "") << "no notice on a terminal the window fits";
}

TEST(Render, RestoreSequenceLeavesTheTerminalAsAShellExpectsIt) {
  char bytes[64];
  EXPECT_EQ(std::string(bytes, terminal::FormatRestoreSequence(bytes, 7, 24)), "\x1b[r\x1b[0m\x1b[?25h\x1b[24;7H");
  EXPECT_EQ(std::string(bytes, terminal::FormatRestoreSequence(bytes, 0, 0)), "\x1b[r\x1b[0m\x1b[?25h");
}

}  // namespace
