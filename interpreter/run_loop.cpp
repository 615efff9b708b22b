// The run loop: each token of the loaded script in text order, literal text
// written, every closed command token handed to the dispatcher.
#include "interpreter/run_loop.h"

#include "interpreter/dispatch.h"
#include "language/command_table.h"
#include "language/script.h"
#include "process/console.h"

namespace interpreter {

uint16_t ScriptPosition = 0;
language::Token CurrentToken;

namespace {

// Only a command token can hold a row of the table: a plain byte or a
// literal's mark, one character each, never does.
constexpr bool EveryFormIsACommandToken() {
  for (const language::CommandEntry& entry : language::kCommandTable) {
    for (const language::Form& form : entry.forms) {
      if (!form.Empty() && form.text[0] != '~') return false;
    }
  }
  return true;
}

static_assert(EveryFormIsACommandToken(), "a written form that is no command token");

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
    if (token.closed && token.kind == language::TokenKind::kCommand) DispatchToken(CurrentToken);
    ++ScriptPosition;
  }
}

}  // namespace interpreter
