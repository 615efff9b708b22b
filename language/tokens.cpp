// Scanning, making and walking the tokens of a script.
#include "language/tokens.h"

namespace language {
namespace {

bool IsLiteralMark(uint8_t byte) { return byte == '#' || byte == '^'; }

}  // namespace

ScannedToken ScanToken(const uint8_t* text, uint16_t length, uint16_t position) {
  ScannedToken token{position, position, true};
  uint8_t first = text[position - 1];
  if (first != '~' && !IsLiteralMark(first)) return token;
  token.closed = false;
  while (token.last < length) {
    uint8_t byte = text[token.last++];
    if (first == '~' ? byte == '~' : IsLiteralMark(byte)) {
      token.closed = true;
      break;
    }
  }
  return token;
}

void MakeToken(const uint8_t* text, const ScannedToken& token, Token& out) {
  const char* bytes = reinterpret_cast<const char*>(text);
  // Bytes of a command past the 255th are scanned, not kept.
  uint16_t length = IsLiteralMark(text[token.first - 1]) ? 1 : token.last - token.first + 1;
  out.Assign(std::string_view(bytes + token.first - 1, length));
}

bool TokenWalker::Next(WalkedToken& token) {
  if (position_ > length_) return false;
  ScannedToken scanned = ScanToken(text_, length_, static_cast<uint16_t>(position_));
  uint8_t first = text_[scanned.first - 1];
  token.first = scanned.first;
  token.last = scanned.last;
  token.closed = scanned.closed;
  token.kind = first == '~' ? TokenKind::kCommand : IsLiteralMark(first) ? TokenKind::kLiteral : TokenKind::kPlain;
  MakeToken(text_, scanned, token.text);
  token.literal = {};
  if (token.kind == TokenKind::kLiteral) {
    uint16_t end = scanned.closed ? scanned.last - 1 : scanned.last;
    token.literal = std::string_view(reinterpret_cast<const char*>(text_) + scanned.first, end - scanned.first);
  }
  position_ = scanned.last + 1u;
  return true;
}

}  // namespace language
