// The command table: the 37 commands of the language in the order that decides
// matching, then this system's extensions, how each is recognised and how its
// argument is cut out of the token. The interpreter's actions and vxcheck's
// checks are arrays indexed by its rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace language {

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

inline constexpr int kMaxForms = 7;

// A written form held in the row itself: a table of pointers would be
// relocated, and so written, in every process that loads it.
struct Form {
  constexpr Form() = default;
  template <size_t N>
  constexpr Form(const char (&written)[N]) {  // NOLINT: a form is written as its text
    static_assert(N <= sizeof text, "a written form holds at most nine characters");
    for (size_t i = 0; i < N; ++i) text[i] = written[i];
  }
  char text[10] = {};
  constexpr operator const char*() const { return text; }  // NOLINT: reads as the text it holds
  constexpr bool Empty() const { return text[0] == '\0'; }
  constexpr std::string_view View() const { return std::string_view(text); }
};

// A command of the language, or an extension: a word after "~+", which no
// script written for the language holds and which an interpreter without it
// passes over as it passes over every token that matches no command.
enum class Origin : uint8_t { kLanguage, kExtension };

struct CommandEntry {
  Test test;
  uint8_t length;
  Form forms[kMaxForms];  // unused forms are empty
  Arg argument;
  Form name;  // the command as the language's manual writes it
  Origin origin = Origin::kLanguage;
};

inline constexpr char kExtensionMark = '+';  // the character after the "~" of every extension

// clang-format off
//  test           k   written forms                                                 argument     name
inline constexpr CommandEntry kCommandTable[] = {
  {Test::kPrefix,  5, {"~RUN ", "~Run ", "~run "},                                   Arg::Cut(5), "~RUN"},       // 1
  {Test::kPrefix,  4, {"~DO ", "~Do ", "~do "},                                      Arg::Cut(4), "~DO"},        // 2
  {Test::kPrefix,  6, {"~CALL ", "~Call ", "~call "},                                Arg::Cut(6), "~CALL"},      // 3
  {Test::kPrefix,  5, {"~SET ", "~Set ", "~set "},                                   Arg::Cut(5), "~SET"},       // 4
  {Test::kPrefix,  8, {"~IF NOT ", "~If Not ", "~if not ", "~If not ", "~if Not ",
                       "~IF Not ", "~iF NOT "},                                      Arg::Cut(8), "~IF NOT"},    // 5
  {Test::kPrefix,  4, {"~IF ", "~If ", "~if "},                                      Arg::Cut(4), "~IF"},        // 6
  {Test::kPrefix,  5, {"~GET ", "~Get ", "~get "},                                   Arg::Cut(5), "~GET"},       // 7
  {Test::kPrefix,  5, {"~USE ", "~Use ", "~use "},                                   Arg::Cut(5), "~USE"},       // 8
  {Test::kPrefix,  9, {"~PROGRAM ", "~Program ", "~program "},                       Arg::Cut(9), "~PROGRAM"},   // 9
  {Test::kPrefix,  8, {"~AUTHOR ", "~Author ", "~author "},                          Arg::Cut(8), "~AUTHOR"},    // 10
  {Test::kPrefix,  6, {"~TIME~", "~Time~", "~time~"},                                Arg::None(), "~TIME~"},     // 11
  {Test::kPrefix,  6, {"~DATE~", "~Date~", "~date~"},                                Arg::None(), "~DATE~"},     // 12
  {Test::kPrefix,  6, {"~MORE~", "~More~", "~more~"},                                Arg::None(), "~MORE~"},     // 13
  {Test::kPrefix,  6, {"~ENTER", "~Enter", "~enter"},                                Arg::None(), "~ENTER"},     // 14
  {Test::kPrefix,  6, {"~HALT~", "~Halt~", "~halt~"},                                Arg::None(), "~HALT~"},     // 15
  {Test::kWhole,   0, {"~DOS~", "~Dos~", "~dos~"},                                   Arg::None(), "~DOS~"},      // 16
  {Test::kWhole,   0, {"~RED~", "~Red~", "~red~"},                                   Arg::None(), "~RED~"},      // 17
  {Test::kWhole,   0, {"~BLUE~", "~Blue~", "~blue~"},                                Arg::None(), "~BLUE~"},     // 18
  {Test::kWhole,   0, {"~GREEN~", "~Green~", "~green~"},                             Arg::None(), "~GREEN~"},    // 19
  {Test::kWhole,   0, {"~WHITE~", "~White~", "~white~"},                             Arg::None(), "~WHITE~"},    // 20
  {Test::kWhole,   0, {"~BLACK~", "~Black~", "~black~"},                             Arg::None(), "~BLACK~"},    // 21
  {Test::kWhole,   0, {"~CYAN~", "~Cyan~", "~cyan~"},                                Arg::None(), "~CYAN~"},     // 22
  {Test::kWhole,   0, {"~YELLOW~", "~Yellow~", "~yellow~"},                          Arg::None(), "~YELLOW~"},   // 23
  {Test::kWhole,   0, {"~MAGENTA~", "~Magenta~", "~magenta~"},                       Arg::None(), "~MAGENTA~"},  // 24
  {Test::kWhole,   0, {"~CLEAR~", "~Clear~", "~clear~"},                             Arg::None(), "~CLEAR~"},    // 25
  {Test::kPrefix,  6, {"~SOUND", "~Sound", "~sound"},                                Arg::Cut(6), "~SOUND"},     // 26
  {Test::kPrefix,  6, {"~ASCII", "~Ascii", "~ascii"},                                Arg::Cut(6), "~ASCII"},     // 27
  {Test::kPrefix,  3, {"~XY", "~Xy", "~xy"},                                         Arg::Cut(3), "~XY"},        // 28
  {Test::kWhole,   0, {"~HISTORY~", "~History~", "~history~"},                       Arg::None(), "~HISTORY~"},  // 29
  {Test::kPrefix,  5, {"~BACK", "~Back", "~back"},                                   Arg::Cut(6), "~BACK"},      // 30
  {Test::kPrefix,  6, {"~COLOR", "~Color", "~color"},                                Arg::Cut(6), "~COLOR"},     // 31
  {Test::kPrefix,  7, {"~BCOLOR", "~Bcolor", "~bcolor"},                             Arg::Cut(7), "~BCOLOR"},    // 32
  {Test::kPrefix,  7, {"~CENTER", "~Center", "~center"},                             Arg::Own(),  "~CENTER"},    // 33
  {Test::kPrefix,  6, {"~PAUSE", "~Pause", "~pause"},                                Arg::Cut(6), "~PAUSE"},     // 34
  {Test::kPrefix,  5, {"~OPEN", "~Open", "~open"},                                   Arg::Cut(5), "~OPEN"},      // 35
  {Test::kPrefix,  8, {"~APPEND ", "~Append ", "~append "},                          Arg::Cut(8), "~APPEND"},    // 36
  {Test::kPrefix,  7, {"~PRINT ", "~Print ", "~print "},                             Arg::Cut(7), "~PRINT"},     // 37
  // The extensions, tried after the language's commands, which no token of theirs holds.
  {Test::kWhole,   0, {"~+KEY~", "~+Key~", "~+key~"},                                Arg::None(), "~+KEY~",   Origin::kExtension},  // 38
  {Test::kWhole,   0, {"~+ICE~", "~+Ice~", "~+ice~"},                                Arg::None(), "~+ICE~",   Origin::kExtension},  // 39
  {Test::kWhole,   0, {"~+BLINK~", "~+Blink~", "~+blink~"},                          Arg::None(), "~+BLINK~", Origin::kExtension},  // 40
  {Test::kPrefix,  7, {"~+GLYPH", "~+Glyph", "~+glyph"},                             Arg::Cut(7), "~+GLYPH",  Origin::kExtension},  // 41
  {Test::kWhole,   0, {"~+KEEP~", "~+Keep~", "~+keep~"},                             Arg::None(), "~+KEEP~",  Origin::kExtension},  // 42
  {Test::kWhole,   0, {"~+END~", "~+End~", "~+end~"},                                Arg::None(), "~+END~",   Origin::kExtension},  // 43
};
// clang-format on

inline constexpr size_t kCommandCount = sizeof kCommandTable / sizeof kCommandTable[0];
inline constexpr size_t kLanguageCommandCount = 37;
inline constexpr size_t kExtensionCount = 6;

// The language's 37 commands come first and are all of it; every row after
// them is an extension, written "~+" and its word.
constexpr bool LanguageThenExtensions() {
  for (size_t row = 0; row < kCommandCount; ++row) {
    const CommandEntry& entry = kCommandTable[row];
    bool extension = row >= kLanguageCommandCount;
    if ((entry.origin == Origin::kExtension) != extension) return false;
    for (const Form& form : entry.forms) {
      if (!form.Empty() && (form.text[1] == kExtensionMark) != extension) return false;
    }
  }
  return true;
}

static_assert(kCommandCount == kLanguageCommandCount + kExtensionCount,
              "the language has 37 commands, and 6 extensions follow");
static_assert(LanguageThenExtensions(), "an extension among the language's commands, or one not written \"~+\"");

// The row of the command the manual writes as `name`; kCommandCount for none.
constexpr size_t RowOf(std::string_view name) {
  for (size_t row = 0; row < kCommandCount; ++row) {
    if (name == kCommandTable[row].name.View()) return row;
  }
  return kCommandCount;
}

// True when every row of a table indexed by the command table's rows names the
// command of its row, so that no entry can slip to another command.
template <typename Row, size_t N>
constexpr bool FollowsCommandTable(const Row (&rows)[N]) {
  if (N != kCommandCount) return false;
  for (size_t row = 0; row < N; ++row) {
    if (std::string_view(rows[row].name) != kCommandTable[row].name.View()) return false;
  }
  return true;
}

// True when the entry's test holds for the token.
bool EntryHolds(const CommandEntry& entry, std::string_view token);

// The token without its first n characters and without its last one; empty
// when the token is too short.
std::string_view CommandArgument(std::string_view token, size_t n);

// The argument text an entry's command is handed: its cut of the token, or
// nothing when the command has no argument or reads the token itself.
std::string_view EntryArgument(const CommandEntry& entry, std::string_view token);

}  // namespace language
