// ANSI art as a PC showed it: ANSI.SYS's cursor moves, erases and colours,
// DOS's control characters, and every other byte a glyph of code page 437.
#include "art/ansi_reader.h"

#include "screen/colours.h"

namespace art {
namespace {

constexpr uint8_t kBell = 7;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kSubstitute = 26;  // Ctrl-Z: the end of the file
constexpr uint8_t kEscape = 27;
constexpr int kTabStop = 8;

// The colour of the 16 nearest an RGB colour, as PabloDraw's 24-bit
// sequences are shown where only 16 are.
uint8_t NearestColour(uint32_t red, uint32_t green, uint32_t blue) {
  uint8_t best = 0;
  uint32_t best_distance = ~0u;
  for (uint8_t colour = 0; colour < 16; ++colour) {
    const screen::Rgb& rgb = screen::kVgaPalette[colour];
    int dr = static_cast<int>(red) - rgb.red;
    int dg = static_cast<int>(green) - rgb.green;
    int db = static_cast<int>(blue) - rgb.blue;
    uint32_t distance = static_cast<uint32_t>(dr * dr + dg * dg + db * db);
    if (distance < best_distance) {
      best_distance = distance;
      best = colour;
    }
  }
  return best;
}

}  // namespace

bool AnsiReader::Feed(uint8_t byte) {
  switch (state_) {
    case State::kEnded:
      return false;
    case State::kText:
      Text(byte);
      break;
    case State::kEscape:
      if (byte == '[') {  // CSI, ECMA-48 5.4
        state_ = State::kSequence;
        parameter_count_ = 0;
        private_ = false;
        intermediate_ = false;
        break;
      }
      // An Esc not followed by "[" is dropped, as viewers of art drop it.
      state_ = State::kText;
      Text(byte);
      break;
    case State::kSequence:
      if (byte >= '0' && byte <= '9') {
        BeginField();
        if (parameter_count_ <= kMostParameters) {
          uint32_t& value = parameters_[parameter_count_ - 1];
          value = value * 10 + (byte - '0');
          if (value > kLargestParameter) value = kLargestParameter;
        }
      } else if (byte == ';') {
        BeginField();  // an empty first field is 0
        // Fields past the last kept are read and dropped.
        if (parameter_count_ < kMostParameters) parameters_[parameter_count_] = 0;
        if (parameter_count_ <= kMostParameters) ++parameter_count_;
      } else if (byte >= 0x3C && byte <= 0x3F) {
        private_ = true;
      } else if (byte >= 0x20 && byte <= 0x2F) {
        intermediate_ = true;
      } else if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::kText;
        Sequence(byte);
      } else {
        // A byte that cannot stand in a sequence ends it unfinished, and counts as text.
        state_ = State::kText;
        Text(byte);
      }
      break;
  }
  return state_ != State::kEnded;
}

void AnsiReader::BeginField() {
  if (parameter_count_ > 0) return;
  parameter_count_ = 1;
  parameters_[0] = 0;
}

void AnsiReader::Text(uint8_t byte) {
  switch (byte) {
    case kSubstitute:
      state_ = State::kEnded;
      break;
    case kEscape:
      state_ = State::kEscape;
      break;
    case kCarriageReturn:  // CR, ECMA-48 8.3.15
      column_ = 0;
      break;
    case kLineFeed:  // LF, 8.3.74: art is read as a new line, as its viewers read it
      ++row_;
      column_ = 0;
      break;
    case kBackspace:  // BS, 8.3.5: one column left, not past the first
      if (column_ > 0) --column_;
      break;
    case kBell:  // BEL, 8.3.6: DOS rang it and showed nothing
      break;
    case kTab:  // HT, 8.3.60: DOS wrote blanks to the next stop of eight
      do {
        Write(' ');
      } while (column_ % kTabStop != 0);
      break;
    default:
      Write(byte);
      break;
  }
}

// As the PC's text mode: past the last column the cursor is at once on the next row.
void AnsiReader::Write(uint8_t character) {
  canvas_.Put(row_, column_, screen::Cell{character, Attribute()});
  if (++column_ >= canvas_.Width()) {
    column_ = 0;
    if (row_ < kMostRows) ++row_;
  }
}

uint32_t AnsiReader::Parameter(int index, uint32_t fallback) const {
  if (index >= parameter_count_ || index >= kMostParameters) return fallback;
  return parameters_[index];
}

uint8_t AnsiReader::Attribute() const {
  uint8_t foreground = static_cast<uint8_t>(true_foreground_ ? foreground_ : foreground_ | (bold_ ? 8 : 0));
  uint8_t background = background_;
  if (reverse_) {
    // The pen's colours change places; brightness stays with the foreground.
    uint8_t swapped = static_cast<uint8_t>(background | (foreground & 8));
    background = foreground & 7;
    foreground = swapped;
  }
  if (conceal_) foreground = background;
  return static_cast<uint8_t>((blink_ ? screen::kBlinkBit : 0) | background << 4 | foreground);
}

void AnsiReader::Sequence(uint8_t final_byte) {
  int width = canvas_.Width();
  auto count = [&]() {
    uint32_t n = Parameter(0, 1);
    return static_cast<int>(n == 0 ? 1 : n);
  };
  if (intermediate_) return;  // none of ANSI.SYS's: it shows nothing
  if (private_) {
    // DECSET and DECRST; of them only 33 matters to art: blinking off, bright backgrounds on.
    if (final_byte != 'h' && final_byte != 'l') return;
    for (int i = 0; i < parameter_count_ && i < kMostParameters; ++i) {
      if (parameters_[i] == 33) ice_ = final_byte == 'h';
    }
    return;
  }
  switch (final_byte) {
    case 'A':  // CUU, 8.3.22
      row_ = row_ - count() < 0 ? 0 : row_ - count();
      break;
    case 'B':  // CUD, 8.3.19: art runs on below the screen's last row
      row_ = row_ + count() > kMostRows ? kMostRows : row_ + count();
      break;
    case 'C':  // CUF, 8.3.20: not past the last column
      column_ = column_ + count() >= width ? width - 1 : column_ + count();
      break;
    case 'D':  // CUB, 8.3.18
      column_ = column_ - count() < 0 ? 0 : column_ - count();
      break;
    case 'H':  // CUP, 8.3.21
    case 'f': {  // HVP, 8.3.63
      // 0 counts as 1; the column stops at the last.
      int row = static_cast<int>(Parameter(0, 1));
      int column = static_cast<int>(Parameter(1, 1));
      row_ = row == 0 ? 0 : row - 1 > kMostRows ? kMostRows : row - 1;
      column_ = column == 0 ? 0 : column > width ? width - 1 : column - 1;
      break;
    }
    case 'J':  // ED, 8.3.39: ANSI.SYS erases the whole screen, and the cursor goes home
      if (Parameter(0, 0) == 2) {
        canvas_.Clear();
        row_ = 0;
        column_ = 0;
      }
      break;
    case 'K':  // EL, 8.3.41: to the end of the line, in the pen's colours
      if (Parameter(0, 0) == 0) {
        for (int column = column_; column < width && column < kShownColumns; ++column) {
          canvas_.Put(row_, column, screen::Cell{' ', Attribute()});
        }
      }
      break;
    case 's':  // SCOSC
      saved_row_ = row_;
      saved_column_ = column_;
      break;
    case 'u':  // SCORC
      row_ = saved_row_;
      column_ = saved_column_;
      break;
    case 'm':  // SGR, 8.3.117
      SelectGraphicRendition();
      break;
    case 't':  // PabloDraw's 24-bit colours: 0 the background, 1 the foreground, then red, green, blue
      TrueColour();
      break;
    case 'h':  // SM and RM: ANSI.SYS's screen modes show nothing in art
    case 'l':
    case 'p':  // the cursor shown or hidden (Amiga)
      break;
    default:  // a sequence ANSI.SYS knew no action for shows nothing
      break;
  }
}

// An empty field, and an empty sequence, is 0. Bold given twice stays bright,
// as the pen's flag it is; 90-97 and 100-107 were not ANSI.SYS's.
void AnsiReader::SelectGraphicRendition() {
  int fields = parameter_count_ == 0 ? 1 : parameter_count_;
  if (fields > kMostParameters) fields = kMostParameters;
  for (int i = 0; i < fields; ++i) {
    uint32_t value = Parameter(i, 0);
    if (value == 0) {
      foreground_ = 7;
      background_ = 0;
      bold_ = blink_ = reverse_ = conceal_ = true_foreground_ = false;
    } else if (value == 1) {
      bold_ = true;
    } else if (value == 5 || value == 6) {
      blink_ = true;
    } else if (value == 7) {
      reverse_ = true;
    } else if (value == 8) {
      conceal_ = true;
    } else if (value == 21 || value == 22) {
      bold_ = false;
    } else if (value == 25) {
      blink_ = false;
    } else if (value == 27) {
      reverse_ = false;
    } else if (value == 28) {
      conceal_ = false;
    } else if (value >= 30 && value <= 37) {
      foreground_ = screen::kAnsiOrder[value - 30];
      true_foreground_ = false;
    } else if (value == 39) {
      foreground_ = 7;
      true_foreground_ = false;
    } else if (value >= 40 && value <= 47) {
      background_ = screen::kAnsiOrder[value - 40];
    } else if (value == 49) {
      background_ = 0;
    }
  }
}

// The nearest of the 16: a foreground as it is, bold or not, until SGR sets
// another; a bright background is the blink bit, bright only with iCE colours.
void AnsiReader::TrueColour() {
  if (parameter_count_ < 4) return;
  uint8_t colour = NearestColour(Parameter(1, 0) & 0xFF, Parameter(2, 0) & 0xFF, Parameter(3, 0) & 0xFF);
  if (Parameter(0, 0) == 0) {
    background_ = colour & 7;
    blink_ = (colour & 8) != 0;
  } else if (Parameter(0, 0) == 1) {
    foreground_ = colour;
    true_foreground_ = true;
  }
}

}  // namespace art
