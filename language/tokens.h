// The tokens of a script: commands between "~", literal text between "#" or
// "^", and plain characters, and the one walk that yields them in text order.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/bounded_string.h"

namespace language {

// A token as the run loop keeps it: a command past its 255th byte is cut.
using Token = BoundedString<255>;

// Cuts the next token starting at `position` (1-based) of `text`, by the run
// loop's rules.
struct ScannedToken {
  uint16_t first;       // position of the token's first byte
  uint16_t last;        // position of its last byte (the closing mark, when there is one)
  bool closed;          // a command token or literal reached its closing mark
};
ScannedToken ScanToken(const uint8_t* text, uint16_t length, uint16_t position);

// The token the run loop makes of a scanned one: a command token whole (cut to
// 255 characters), literal text as its opening mark, a plain character as itself.
void MakeToken(const uint8_t* text, const ScannedToken& token, Token& out);

enum class TokenKind : uint8_t {
  kPlain,    // one character outside the marks
  kLiteral,  // text between "#" or "^" marks, either closing either
  kCommand,  // text between "~" marks
};

struct WalkedToken {
  uint16_t first;            // position of its first byte
  uint16_t last;             // position of its last byte: the closing mark, when it has one
  TokenKind kind;
  bool closed;               // a plain character always is; an open command is no command
  Token text;                // as MakeToken makes it
  std::string_view literal;  // kLiteral: the text shown, without its marks
  // Bytes the token spans in the script, the ones past the 255 kept included.
  uint32_t Span() const { return last - first + 1u; }
};

// The one walk over a script that the run loop and vxcheck share: every
// token from the first byte to the last, each right after the one before.
class TokenWalker {
 public:
  TokenWalker(const uint8_t* text, uint16_t length) : text_(text), length_(length) {}

  // Cuts the next token into `token`; false when the text has no more.
  bool Next(WalkedToken& token);

 private:
  const uint8_t* text_;
  uint16_t length_;
  uint32_t position_ = 1;  // of the next token's first byte
};

}  // namespace language
