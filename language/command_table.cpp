// Matching a token against a row of the command table, and cutting its argument.
#include "language/command_table.h"

#include <cstring>

namespace language {
namespace {

constexpr size_t Length(const char* text) {
  size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

// Every written form of a prefix test is exactly as long as the test.
constexpr bool FormsFitTests() {
  for (const CommandEntry& entry : kCommandTable) {
    if (entry.forms[0] == nullptr) return false;
    for (const char* form : entry.forms) {
      if (form != nullptr && entry.test == Test::kPrefix && Length(form) != entry.length) return false;
    }
  }
  return true;
}

static_assert(FormsFitTests(), "a prefix form differs in length from its test");

}  // namespace

bool EntryHolds(const CommandEntry& entry, std::string_view token) {
  for (const char* form : entry.forms) {
    if (form == nullptr) break;
    if (entry.test == Test::kWhole) {
      if (token == form) return true;
    } else if (token.size() >= entry.length && std::memcmp(token.data(), form, entry.length) == 0) {
      return true;
    }
  }
  return false;
}

std::string_view CommandArgument(std::string_view token, size_t n) {
  if (token.size() <= n + 1) return {};
  return token.substr(n, token.size() - n - 1);
}

std::string_view EntryArgument(const CommandEntry& entry, std::string_view token) {
  return entry.argument.kind == Arg::kCut ? CommandArgument(token, entry.argument.cut) : std::string_view{};
}

}  // namespace language
