// The walk over the loaded text, token by token as the run loop meets them:
// literal text, command tokens left open or cut, every command token tried on
// the command table, and the end of the text.
#include "checker/checks.h"

#include "checker/command_checks.h"
#include "checker/message.h"
#include "checker/near_miss.h"
#include "checker/walk.h"
#include "language/script.h"
#include "language/tokens.h"

namespace checker {

// Walks the loaded script once from start to end and turns what it finds into warnings.
// CheckLoadedScript sets up g_walk, then cuts the text into tokens and hands literals to
// CheckLiteral and commands to CheckCommand. Afterwards it goes through the characters that had no
// glyph and the way the text ended. Warn takes the position and the sink from g_walk, so the
// position must be set before a warning is sent. Because this state is global, two scripts cannot
// be checked at the same time.
Walk g_walk;

void Warn(Rule rule, const Message& message) {
  g_walk.sink(Finding{rule, g_walk.position, g_walk.end, message.View()});
}

namespace {

// A line feed alone moves down a row but not back to column 1.
void CheckLineEnds(const language::WalkedToken& token) {
  std::string_view literal = token.literal;
  for (size_t i = 0; i < literal.size(); ++i) {
    uint8_t before = i == 0 ? token.text[0] : ByteAt(literal, i - 1);  // the opening mark, then the text
    if (ByteAt(literal, i) != 10 || before == 13) continue;
    g_walk.position = static_cast<uint32_t>(token.first + 1 + i);
    g_walk.end = g_walk.position + 1;
    Message message;
    Warn(Rule::kLineFeedAlone, message.Add("line feed without carriage return in literal text: the next line starts below the end "
                     "of this one, not at column 1 (save the script with CR LF line ends)"));
    return;
  }
}

void CheckLiteral(const language::WalkedToken& token) {
  // In a Linux text, one that holds no carriage return, every line feed is a line break.
  if (!language::ScriptLineFeedsOnly) CheckLineEnds(token);
  if (token.closed) return;
  g_walk.position = token.first;
  g_walk.end = token.first + 1u;  // the opening mark
  Message message;
  message.Add("literal text opened by ").Quote(token.text)
      .Add(" is never closed: everything after it to the end is shown");
  Warn(Rule::kLiteralNotClosed, message);
}

void CheckCommand(const language::WalkedToken& token) {
  if (!token.closed) {
    g_walk.end = token.first + 1u;  // the opening "~"
    Message message;
    Warn(Rule::kCommandNotClosed, message.Add("command token is never closed (no second \"~\" before the end): it does nothing"));
    return;
  }
  if (token.Span() > language::Token::kCapacity) {
    Message message;
    message.Add("command token of ").Add(static_cast<long>(token.Span()))
        .Add(" characters is cut to its first ").Add(static_cast<long>(language::Token::kCapacity))
        .Add(": its closing \"~\" and the rest are lost");
    Warn(Rule::kCommandCut, message);
  }
  if (!CheckCommandToken(token.text)) DiagnoseUnknown(token.text);
}

}  // namespace

void CheckLoadedScript(const LoadFacts& facts, FindingSink sink) {
  using language::ScriptLength;
  g_walk = Walk{sink, 0, 0, false};
  if (language::ScriptReading == language::Reading::kUtf8) {
    // Not a fault: a script saved as UTF-8 runs as it reads.
    Message message;
    Warn(Rule::kReadAsUtf8, message.Add("read as UTF-8, its characters shown in code page 437"));
  } else if (language::ScriptReading == language::Reading::kCodePage437NotUtf8) {
    // Its bytes form UTF-8 by chance, as code-page-437 blocks and shades can.
    Message message;
    Warn(Rule::kReadAsCodePage437,
         message.Add("read as code page 437: its bytes are valid UTF-8, but most of those characters have no glyph"));
  }
  language::TokenWalker walker(language::ScriptBuffer, ScriptLength);
  language::WalkedToken token;
  while (walker.Next(token)) {
    g_walk.position = token.first;
    g_walk.end = token.last + 1u;
    if (token.kind == language::TokenKind::kLiteral) CheckLiteral(token);
    if (token.kind == language::TokenKind::kCommand) CheckCommand(token);
  }
  for (uint32_t i = 0; i < language::ScriptSubstitutionCount && i < language::kSubstitutionsKept; ++i) {
    const language::Substitution& substitution = language::ScriptSubstitutions[i];
    g_walk.position = substitution.position;
    g_walk.end = substitution.position + 1;
    Message message;
    if (substitution.code_point == 0xFFFD) {
      message.Add("bytes that are no UTF-8 show as \"?\"");
    } else {
      char code[12] = "U+";
      static const char kHex[] = "0123456789ABCDEF";
      size_t length = 2;
      for (int shift = substitution.code_point > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) {
        code[length++] = kHex[(substitution.code_point >> shift) & 15];
      }
      message.Add("character ").Add(std::string_view(code, length))
          .Add(" has no glyph in code page 437: it shows as \"?\"");
    }
    Warn(Rule::kNoGlyph, message);
  }
  if (language::ScriptSubstitutionCount > language::kSubstitutionsKept) {
    Message message;
    message.Add("and ").Add(static_cast<long>(language::ScriptSubstitutionCount - language::kSubstitutionsKept))
        .Add(" more characters without a glyph");
    Warn(Rule::kNoGlyph, message);
  }
  g_walk.position = static_cast<uint32_t>(ScriptLength) + 1;  // the byte after the text loaded
  g_walk.end = g_walk.position + 1;
  if (!facts.fits) {
    Message message;
    message.Add("the script is ").Add(facts.file_size).Add(" bytes, over the ")
        .Add(static_cast<long>(language::kScriptCapacity)).Add(" that veltrax loads: it refuses to run it");
    Warn(Rule::kScriptTooLarge, message);
  } else if (facts.file_size > static_cast<long>(language::ScriptBytesRead) + 1) {
    Message message;
    message.Add("a Ctrl-Z ends the script here: the ").Add(facts.file_size - static_cast<long>(language::ScriptBytesRead) - 1)
        .Add(" bytes after it are never loaded");
    Warn(Rule::kTextAfterEnd, message);
  }
}

}  // namespace checker
