// The reader of ANSI art, fed one byte at a time: the text a PC's ANSI.SYS
// showed, its escape sequences (ECMA-48 control sequences) read to their
// final byte, drawn on a canvas that wraps at the art's width.
#pragma once

#include <cstdint>

#include "art/canvas.h"

namespace art {

inline constexpr int kMostParameters = 16;
inline constexpr uint32_t kLargestParameter = 65535;  // more digits saturate

class AnsiReader {
 public:
  explicit AnsiReader(Canvas& canvas) : canvas_(canvas) {}

  // False once a Ctrl-Z has ended the art: nothing after it counts.
  bool Feed(uint8_t byte);
  // At the end of the bytes: true when they ended inside an escape sequence,
  // which is then dropped.
  bool FinishInsideSequence() const { return state_ == State::kEscape || state_ == State::kSequence; }

  // The art asked for bright backgrounds (CSI ? 33 h) and did not take it back (CSI ? 33 l).
  bool AskedForIce() const { return ice_; }

 private:
  enum class State : uint8_t { kText, kEscape, kSequence, kEnded };

  void BeginField();
  void Text(uint8_t byte);
  void Write(uint8_t character);
  void Sequence(uint8_t final_byte);
  void SelectGraphicRendition();
  void TrueColour();
  uint32_t Parameter(int index, uint32_t fallback) const;
  uint8_t Attribute() const;

  Canvas& canvas_;
  State state_ = State::kText;
  int row_ = 0;
  int column_ = 0;
  int saved_row_ = 0;
  int saved_column_ = 0;
  // The pen, as ANSI.SYS keeps it: colours 0-7 and flags that SGR turns on and
  // off; a 24-bit foreground is one of all 16, which bold leaves as it is.
  uint8_t foreground_ = 7;
  bool true_foreground_ = false;
  uint8_t background_ = 0;
  bool bold_ = false;
  bool blink_ = false;
  bool reverse_ = false;
  bool conceal_ = false;
  bool ice_ = false;
  // The sequence being read.
  uint32_t parameters_[kMostParameters] = {};
  int parameter_count_ = 0;   // fields begun; an empty field is 0
  bool private_ = false;      // a "?", "=", "<" or ">" among the parameters
  bool intermediate_ = false; // bytes 0x20-0x2F before the final byte
};

}  // namespace art
