// The one walk over a script that the run loop and vxcheck share: each token's
// place, kind, whether it is closed, the token kept and the literal text shown.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "language/tokens.h"

namespace {

using language::TokenKind;

struct Expected {
  uint16_t first;
  uint16_t last;
  TokenKind kind;
  bool closed;
  std::string text;
  std::string literal;
  uint32_t span;
};

std::vector<Expected> Walk(const std::string& script) {
  language::TokenWalker walker(reinterpret_cast<const uint8_t*>(script.data()), static_cast<uint16_t>(script.size()));
  language::WalkedToken token;
  std::vector<Expected> tokens;
  while (walker.Next(token)) {
    tokens.push_back({token.first, token.last, token.kind, token.closed, std::string(token.text.View()),
                      std::string(token.literal), token.Span()});
  }
  return tokens;
}

void ExpectTokens(const std::string& script, const std::vector<Expected>& expected) {
  std::vector<Expected> walked = Walk(script);
  ASSERT_EQ(walked.size(), expected.size()) << script;
  for (size_t i = 0; i < walked.size(); ++i) {
    const Expected& got = walked[i];
    const Expected& want = expected[i];
    EXPECT_EQ(got.first, want.first) << script << " token " << i;
    EXPECT_EQ(got.last, want.last) << script << " token " << i;
    EXPECT_EQ(got.kind, want.kind) << script << " token " << i;
    EXPECT_EQ(got.closed, want.closed) << script << " token " << i;
    EXPECT_EQ(got.text, want.text) << script << " token " << i;
    EXPECT_EQ(got.literal, want.literal) << script << " token " << i;
    EXPECT_EQ(got.span, want.span) << script << " token " << i;
  }
}

constexpr TokenKind kPlain = TokenKind::kPlain;
constexpr TokenKind kLiteral = TokenKind::kLiteral;
constexpr TokenKind kCommand = TokenKind::kCommand;

TEST(TokenWalker, KindsPlacesAndClosing) {
  struct Case {
    std::string script;
    std::vector<Expected> tokens;
  };
  const Case cases[] = {
      {"", {}},
      {"#Hi#", {{1, 4, kLiteral, true, "#", "Hi", 4}}},
      {"^a#b^", {{1, 3, kLiteral, true, "^", "a", 3}, {4, 4, kPlain, true, "b", "", 1}, {5, 5, kLiteral, false, "^", "", 1}}},
      {"#a\r\nb#", {{1, 6, kLiteral, true, "#", "a\r\nb", 6}}},
      {"~CLEAR~", {{1, 7, kCommand, true, "~CLEAR~", "", 7}}},
      {"~~", {{1, 2, kCommand, true, "~~", "", 2}}},
      {"x@", {{1, 1, kPlain, true, "x", "", 1}, {2, 2, kPlain, true, "@", "", 1}}},
      // Marks of the other kind are text inside a token.
      {"#~X~#~#~", {{1, 5, kLiteral, true, "#", "~X~", 5}, {6, 8, kCommand, true, "~#~", "", 3}}},
      // Open at the end of the text.
      {"~RED", {{1, 4, kCommand, false, "~RED", "", 4}}},
      {"ab~", {{1, 1, kPlain, true, "a", "", 1}, {2, 2, kPlain, true, "b", "", 1}, {3, 3, kCommand, false, "~", "", 1}}},
      {"#open", {{1, 5, kLiteral, false, "#", "open", 5}}},
      {"#", {{1, 1, kLiteral, false, "#", "", 1}}},
  };
  for (const Case& c : cases) ExpectTokens(c.script, c.tokens);
}

TEST(TokenWalker, CommandTokensKeepTheirFirst255Bytes) {
  struct Case {
    size_t span;       // the whole token, both marks included
    bool keeps_close;  // the closing "~" is among the bytes kept
  };
  const Case cases[] = {{254, true}, {255, true}, {256, false}, {300, false}};
  for (const Case& c : cases) {
    std::string command = "~" + std::string(c.span - 2, 'x') + "~";
    std::string kept = command.substr(0, 255);
    ExpectTokens(command + "@", {{1, static_cast<uint16_t>(c.span), kCommand, true, kept, "", static_cast<uint32_t>(c.span)},
                                 {static_cast<uint16_t>(c.span + 1), static_cast<uint16_t>(c.span + 1), kPlain, true, "@", "", 1}});
    EXPECT_EQ(kept.back() == '~', c.keeps_close) << c.span;
  }
  // A literal is kept as its mark, however long it is.
  std::string literal = "#" + std::string(400, 'y') + "#";
  ExpectTokens(literal, {{1, 402, kLiteral, true, "#", std::string(400, 'y'), 402}});
}

}  // namespace
