// The kinds of finding, each under a name that stays the same from release to
// release, so that editors and CI can filter findings and look them up.
#pragma once

#include <cstdint>
#include <span>

namespace checker {

enum class Rule : uint8_t {
  kUnknownCommand,
  kCommandNotClosed,
  kCommandCut,
  kLiteralNotClosed,
  kLineFeedAlone,
  kNoGlyph,
  kTextAfterEnd,
  kScriptTooLarge,
  kNumberArgument,
  kDoCount,
  kCenterArgument,
  kBackHasNoEffect,
  kNoVariable,
  kSetWithoutEquals,
  kReferenceNoVariable,
  kUnpairedMark,
  kAppendBeforeOpen,
  kScriptMissing,
  kProgramMissing,
  // Not faults of the text but about how it was read, told of a script as a whole.
  kReadAsUtf8,
  kReadAsCodePage437,
  kUnreadable,
};

// Warnings are findings in the text; notes and errors are about reading it.
enum class Severity : uint8_t { kWarning, kNote, kError };

// The rules before it are the warnings.
inline constexpr Rule kFirstNotice = Rule::kReadAsUtf8;

struct RuleInfo {
  Rule rule;             // its row, checked when compiling
  const char* id;        // kebab-case, never changed once released
  Severity severity;
  const char* summary;   // one sentence: what it finds
  const char* detail;    // what the run does there, and what to write instead
};

// Every rule, in the order of Rule: the warnings first.
std::span<const RuleInfo> AllRules();

const RuleInfo& InfoOf(Rule rule);

}  // namespace checker
