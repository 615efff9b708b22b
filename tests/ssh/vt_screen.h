// A small terminal for the tests: the bytes a program writes to its terminal
// in, an 80 x 25 grid of glyphs out. It keeps what the renderer and the
// restore use (ECMA-48 CUP, ED, EL, ECH, SGR, DECSTBM, DSR; CR, LF, BS, BEL,
// CAN; UTF-8 text with xterm's deferred wrap) and notes the cursor queries, so
// that the test answers them as a terminal does.
#pragma once

#include <string>
#include <vector>

namespace vxtest {

class VtScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  VtScreen();

  // Takes the next bytes; returns how many cursor queries (CSI 6 n) they held.
  int Feed(const std::string& bytes);

  // Row `row` (1-based) as UTF-8, trailing blanks cut.
  std::string Row(int row) const;
  // Every row, trailing blanks cut, joined by "\n".
  std::string Text() const;

 private:
  void Put(const std::string& glyph);
  void LineFeed();
  void ScrollUp();
  void EraseCells(int row, int first, int last);
  void Control(char final, const std::string& parameters);
  int Parameter(const std::string& parameters, int index, int fallback) const;

  std::vector<std::vector<std::string>> cells_;
  int column_ = 1;
  int row_ = 1;
  bool wrap_pending_ = false;
  int top_ = 1;  // the scroll region
  int bottom_ = kRows;
  enum class State { kText, kEscape, kCsi } state_ = State::kText;
  std::string sequence_;  // parameters of the CSI sequence being read
  std::string utf8_;      // a glyph being read
  int utf8_left_ = 0;
};

}  // namespace vxtest
