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
    if (entry.forms[0].Empty()) return false;
    for (const Form& form : entry.forms) {
      if (!form.Empty() && entry.test == Test::kPrefix && Length(form.text) != entry.length) return false;
    }
  }
  return true;
}

static_assert(FormsFitTests(), "a prefix form differs in length from its test");

constexpr uint8_t Folded(char byte) { return static_cast<uint8_t>(byte) | 0x20; }

// The forms of a row differ only in letter case, so each has the letter of
// the first after its ~, in one case or the other.
constexpr bool FormsShareTheirLetter() {
  for (const CommandEntry& entry : kCommandTable) {
    for (const Form& form : entry.forms) {
      if (form.Empty()) continue;
      if (Length(form.text) < 2 || Folded(form.text[1]) != Folded(entry.forms[0].text[1])) return false;
    }
  }
  return true;
}

static_assert(FormsShareTheirLetter(), "the forms of a row differ in more than letter case");

}  // namespace

bool EntryHolds(const CommandEntry& entry, std::string_view token) {
  // Most tokens hold no row: their second character tells, before any form is compared.
  if (token.size() < 2 || Folded(token[1]) != Folded(entry.forms[0].text[1])) return false;
  for (const char* form : entry.forms) {
    if (*form == '\0') break;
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
