// The rules and what each tells, as vxcheck(1) lists them.
#include "checker/rules.h"

namespace checker {
namespace {

using enum Rule;
constexpr Severity kWarning = Severity::kWarning;

// clang-format off
constexpr RuleInfo kRules[] = {
  {kUnknownCommand, "unknown-command", kWarning,
   "A command token that matches no command.",
   "veltrax passes over a token between \"~\" marks that matches no written form of any command: a mistyped "
   "word, another mixture of letter case, a blank missing or added, something after a word that takes nothing. "
   "The message names the command most likely meant and what to write."},
  {kCommandNotClosed, "command-not-closed", kWarning,
   "A \"~\" with no second \"~\" before the end of the text.",
   "The token runs to the end of the script and does nothing."},
  {kCommandCut, "command-cut", kWarning,
   "A command token longer than 255 characters.",
   "veltrax keeps its first 255 characters: the closing \"~\" and the rest are lost."},
  {kLiteralNotClosed, "literal-not-closed", kWarning,
   "Literal text whose closing \"#\" or \"^\" never comes.",
   "Everything after the opening mark to the end of the script is shown."},
  {kLineFeedAlone, "line-feed-alone", kWarning,
   "A line feed without a carriage return in literal text of a script that holds carriage returns.",
   "There a line feed moves down a row without going back to column 1: save the script with CR LF line ends "
   "throughout, or with line feeds alone."},
  {kNoGlyph, "no-glyph", kWarning,
   "A character of a UTF-8 script that code page 437 has no glyph for, or bytes that are no UTF-8.",
   "It shows as \"?\"."},
  {kTextAfterEnd, "text-after-end", kWarning,
   "Bytes after a Ctrl-Z.",
   "Loading stops at the first Ctrl-Z: nothing after it is shown or run."},
  {kScriptTooLarge, "script-too-large", kWarning,
   "A script over the 32,670 bytes that veltrax loads.",
   "veltrax refuses to run it."},
  {kNumberArgument, "number-argument", kWarning,
   "A number of ~XY, ~COLOR, ~BCOLOR, ~ASCII, ~SOUND, ~PAUSE or ~+GLYPH that does not convert, loses "
   "characters or falls outside its range.",
   "The message tells the value the command really uses and what it then does."},
  {kDoCount, "do-count", kWarning,
   "A ~DO count below 1, or one that does not convert.",
   "A count below 1 never runs the script; one that does not convert runs it once."},
  {kCenterArgument, "center-argument", kWarning,
   "A ~CENTER whose row or marks do not give the text and row meant.",
   "A row field that does not convert, a row outside the window, a text too long to centre, or a \"<\" that "
   "does not stand at the 11th character of the token, which drops or adds characters."},
  {kBackHasNoEffect, "back-has-no-effect", kWarning,
   "A ~BACK command, which never changes the background.",
   "Its argument cannot hold the \"~\" of a colour word: use ~BCOLOR."},
  {kNoVariable, "no-variable", kWarning,
   "A name of ~SET, ~GET, ~USE, ~IF, ~IF NOT, ~APPEND or ~PRINT that names no variable.",
   "A variable is one letter, A to Z; the command then does none of its work."},
  {kSetWithoutEquals, "set-without-equals", kWarning,
   "A ~SET without \"=\".",
   "Nothing is set."},
  {kReferenceNoVariable, "reference-no-variable", kWarning,
   "An ~IF value whose text after \"*\" names no variable.",
   "The variable is compared with that text itself."},
  {kUnpairedMark, "unpaired-mark", kWarning,
   "An ~APPEND or ~PRINT line with a \"<\" and no \">\", or a \">\" and no \"<\".",
   "Nothing is written."},
  {kAppendBeforeOpen, "append-before-open", kWarning,
   "An ~APPEND before any ~OPEN.",
   "The run ends with a runtime error: no output file is open."},
  {kScriptMissing, "script-missing", kWarning,
   "A script started by ~CALL, ~DO, ~IF or ~IF NOT that does not exist.",
   "It is looked up from the script's folder as the started interpreter looks it up, default extension and "
   "letter case included; the started interpreter shows \"Script NAME Missing\"."},
  {kProgramMissing, "program-missing", kWarning,
   "A ~RUN program that does not exist or cannot be run.",
   "Nothing runs."},
  {kReadAsUtf8, "read-as-utf8", Severity::kNote,
   "A script saved as UTF-8.",
   "Not a fault: veltrax reads it as the code-page-437 characters it stands for."},
  {kReadAsCodePage437, "read-as-cp437", Severity::kNote,
   "A script whose bytes are valid UTF-8 but stand mostly for characters code page 437 has no glyph for.",
   "Not a fault: code-page-437 blocks and shades can form UTF-8 by chance, so veltrax reads it as code page 437, "
   "byte for byte; VELTRAX_SCRIPT_CHARSET=utf-8 reads it as UTF-8."},
  {kUnreadable, "unreadable", Severity::kError,
   "A script that cannot be read.",
   "It is missing, a folder or a device, or may not be read; nothing of it is checked."},
};
// clang-format on

// The rows follow Rule, the warnings first, so that a warning's number is its
// index among the warnings too.
constexpr bool RowsInOrder() {
  for (size_t row = 0; row < sizeof kRules / sizeof kRules[0]; ++row) {
    if (static_cast<size_t>(kRules[row].rule) != row) return false;
    if ((row < static_cast<size_t>(kFirstNotice)) != (kRules[row].severity == kWarning)) return false;
  }
  return true;
}

static_assert(RowsInOrder(), "a rule stands on another rule's row, or a warning after the others");
static_assert(sizeof kRules / sizeof kRules[0] == static_cast<size_t>(kUnreadable) + 1, "a rule has no row");

}  // namespace

std::span<const RuleInfo> AllRules() { return kRules; }

const RuleInfo& InfoOf(Rule rule) { return kRules[static_cast<size_t>(rule)]; }

}  // namespace checker
