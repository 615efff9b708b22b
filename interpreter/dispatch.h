// The command table and the dispatcher that tries all of it for every token.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace interpreter {

// How a command is recognised: by the first `length` characters of the token,
// or by the whole token.
enum class Test : uint8_t { kPrefix, kWhole };

// How the argument text is cut out of the token.
struct Arg {
  enum Kind : uint8_t { kNone, kCut, kOwn };
  Kind kind;
  uint8_t cut;
  static constexpr Arg Cut(uint8_t n) { return Arg{kCut, n}; }
  static constexpr Arg None() { return Arg{kNone, 0}; }
  static constexpr Arg Own() { return Arg{kOwn, 0}; }  // the command reads the token itself
};

using Action = void (*)(std::string_view token, std::string_view argument);

inline constexpr int kMaxForms = 7;

struct CommandEntry {
  Test test;
  uint8_t length;
  const char* forms[kMaxForms];  // unused forms are null
  Arg argument;
  Action action;
  const char* name;  // the command as the language's manual writes it
};

inline constexpr size_t kCommandCount = 37;
extern const CommandEntry kCommandTable[kCommandCount];

// True when the entry's test holds for the token.
bool EntryHolds(const CommandEntry& entry, std::string_view token);

// The token without its first n characters and without its last one; empty
// when the token is too short.
std::string_view CommandArgument(std::string_view token, size_t n);

// Runs every entry whose test holds, in table order; no early return.
void DispatchToken(std::string_view token);

}  // namespace interpreter
