// vx_command_forms: the command table as JSON, one row an object, for the
// generator of the editors' grammars and for their tests.
#include <cstdio>

#include "language/command_table.h"

namespace {

constexpr bool Plain(const char* text) {
  for (; *text != '\0'; ++text) {
    bool letter = (*text >= 'A' && *text <= 'Z') || (*text >= 'a' && *text <= 'z');
    if (!letter && *text != ' ' && *text != '~' && *text != language::kExtensionMark) return false;
  }
  return true;
}

// Written forms and names hold letters, blanks, "~" and the extensions' "+"
// only, so they go into JSON strings as they stand.
constexpr bool TableIsPlain() {
  for (const language::CommandEntry& entry : language::kCommandTable) {
    if (!Plain(entry.name.text)) return false;
    for (const language::Form& form : entry.forms) {
      if (!Plain(form.text)) return false;
    }
  }
  return true;
}

static_assert(TableIsPlain(), "a written form needs escaping in JSON");

}  // namespace

int main() {
  std::printf("[\n");
  for (size_t row = 0; row < language::kCommandCount; ++row) {
    const language::CommandEntry& entry = language::kCommandTable[row];
    std::printf("{\"row\": %zu, \"name\": \"%s\", \"test\": \"%s\", \"length\": %d, \"forms\": [", row + 1,
                entry.name.text, entry.test == language::Test::kWhole ? "whole" : "prefix", entry.length);
    for (int form = 0; form < language::kMaxForms && !entry.forms[form].Empty(); ++form) {
      std::printf("%s\"%s\"", form == 0 ? "" : ", ", entry.forms[form].text);
    }
    const char* argument = entry.argument.kind == language::Arg::kCut ? "cut"
                           : entry.argument.kind == language::Arg::kOwn ? "own"
                                                                          : "none";
    std::printf("], \"argument\": \"%s\", \"extension\": %s}%s\n", argument,
                entry.origin == language::Origin::kExtension ? "true" : "false",
                row + 1 < language::kCommandCount ? "," : "");
  }
  std::printf("]\n");
  return 0;
}
