// How the commands read their argument texts: pure functions that the
// interpreter and vxcheck share, so that a token is always read one way.
#pragma once

#include <cstdint>
#include <string_view>

#include "language/numbers.h"
#include "text/bounded_string.h"

namespace language {

// The 26 script variables are A to Z.
inline constexpr int kVariableCount = 26;

// The variable a name stands for, 0 for A to 25 for Z: exactly one letter,
// either case; anything else names none (-1).
int VariableIndex(std::string_view name);

// A number field of which only the first five characters count.
struct ShortNumberField {
  std::string_view written;  // the field as the argument text holds it
  BoundedString<5> counted;  // the part that is converted
  ParsedInteger number;      // value 0 when it does not convert
};

// Two fields split at the first ",": the first is empty without a ",", the
// second is then the whole argument text. ~XY and ~SOUND read their fields so.
struct NumberFieldPair {
  bool has_comma;
  ShortNumberField first;
  ShortNumberField second;
};
NumberFieldPair SplitNumberFields(std::string_view argument);

// ~XY: column, ",", row.
inline NumberFieldPair XyArguments(std::string_view argument) { return SplitNumberFields(argument); }

// ~CENTER reads the whole token: the text runs from after the first "<" for
// (first ">" - 12) characters, the row field from position 8 to two before the
// "<" (or to the token's end when the "<" stands before position 9).
struct CenterParts {
  long open;                  // position of the first "<" in the token, 0 when absent
  long close;                 // position of the first ">", 0 when absent
  std::string_view row_field;
  ParsedInteger row;          // nothing is written unless it converts
  std::string_view text;      // what is centred
};
CenterParts CenterArguments(std::string_view token);

// ~SOUND: frequency, ",", duration; only five characters of each count.
inline NumberFieldPair SoundArguments(std::string_view argument) { return SplitNumberFields(argument); }

// ~SET: name, "=", value; the name is empty without an "=".
struct SetParts {
  bool has_equals;
  std::string_view name;
  std::string_view value;
};
SetParts SetArguments(std::string_view argument);

// ~IF and ~IF NOT: name, "=", "<", value, ">", one separator, target; the
// positions of the first "=", "<" and ">" decide every part.
struct ConditionParts {
  BoundedString<255> name;
  BoundedString<255> value;      // as written, before any "*" reference is followed
  BoundedString<255> target;
  bool has_reference;            // the value holds a "*"
  BoundedString<255> reference;  // the text after its first "*"
};
ConditionParts ConditionArguments(std::string_view condition);

// ~RUN: program, " :", arguments; the character before the colon is dropped.
struct RunParts {
  bool has_colon;
  std::string_view program;
  std::string_view arguments;  // the new kept arguments, when there is a colon
};
RunParts RunArgumentParts(std::string_view argument);

// ~DO: script, " ", count; a count that does not convert is 1.
struct DoParts {
  std::string_view script;
  std::string_view count_text;
  ParsedInteger parsed_count;
  int16_t count;
};
DoParts DoArguments(std::string_view argument);

// The command tails with which ~CALL, ~DO and the conditional calls start the
// interpreter.
BoundedString<255> CallTail(std::string_view argument);
BoundedString<255> DoTail(std::string_view script);
// ~DO's tail after ~+KEEP~: the colour word before "/LOAD 10", as the started
// interpreter reads its second word, so that it writes in `colour` (0 to 31).
BoundedString<255> DoTailInColour(std::string_view script, uint8_t colour);
BoundedString<255> SubScriptTail(std::string_view name);

// ~OPEN: the file name without its first blank.
BoundedString<255> OpenFileName(std::string_view argument);

// ~APPEND and ~PRINT: a text between a "<" and a ">", a variable name, or, with
// one mark alone, nothing at all.
struct LineParts {
  enum Kind : uint8_t { kMarked, kVariable, kOneMark };
  Kind kind;
  std::string_view pieces[3];  // kMarked: before, between and after the marks
  std::string_view name;       // kVariable: the whole argument text
};
LineParts LineArguments(std::string_view argument);

}  // namespace language
