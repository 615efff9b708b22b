// The run loop: each token of the loaded script in text order, literal text
// written, every closed token handed to the dispatcher.
#include "interpreter/run_loop.h"

#include "interpreter/dispatch.h"
#include "language/script.h"
#include "process/console.h"

namespace interpreter {

uint16_t ScriptPosition = 0;
language::Token CurrentToken;

namespace {

// In a Linux text each line feed is a line break: it goes back to column 1 too.
void WriteLiteral(std::string_view text) {
  if (!language::ScriptLineFeedsOnly) {
    console::WriteText(text);
    return;
  }
  for (size_t line_feed; (line_feed = text.find('\n')) != std::string_view::npos; text.remove_prefix(line_feed + 1)) {
    console::WriteText(text.substr(0, line_feed));
    console::WriteNewLine();
  }
  console::WriteText(text);
}

}  // namespace

void RunScript() {
  ScriptPosition = 1;
  language::TokenWalker walker(language::ScriptBuffer, language::ScriptLength);
  language::WalkedToken token;
  while (walker.Next(token)) {
    CurrentToken = token.text;
    if (token.kind == language::TokenKind::kLiteral) WriteLiteral(token.literal);
    ScriptPosition = token.last;
    if (CurrentToken == "@") console::WriteNewLine();
    // A command left open at the end of the text is not a command.
    if (token.closed) DispatchToken(CurrentToken);
    ++ScriptPosition;
  }
}

}  // namespace interpreter
