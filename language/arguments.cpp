// The argument rules of the commands, each read off the token or the argument
// text exactly as its command reads it.
#include "language/arguments.h"

namespace language {

int VariableIndex(std::string_view name) {
  if (name.size() != 1) return -1;
  uint8_t letter = UpperCaseLetter(ByteAt(name, 0));
  if (letter < 'A' || letter > 'Z') return -1;
  return letter - 'A';
}

namespace {

ShortNumberField NumberField(std::string_view written) {
  ShortNumberField field{written, BoundedString<5>(written), {}};
  field.number = ParseInteger(field.counted);
  return field;
}

}  // namespace

NumberFieldPair SplitNumberFields(std::string_view argument) {
  size_t comma = FindFirst(argument, ',');
  std::string_view first = comma == 0 ? std::string_view{} : argument.substr(0, comma - 1);
  std::string_view second = comma == 0 ? argument : argument.substr(comma);
  return NumberFieldPair{comma != 0, NumberField(first), NumberField(second)};
}

CenterParts CenterArguments(std::string_view token) {
  CenterParts parts{};
  parts.open = static_cast<long>(FindFirst(token, '<'));
  parts.close = static_cast<long>(FindFirst(token, '>'));
  parts.text = Substring(token, parts.open + 1, parts.close - 12);
  parts.row_field = parts.open >= 9 ? Substring(token, 8, parts.open - 9) : SubstringFrom(token, 8);
  parts.row = ParseInteger(parts.row_field);
  return parts;
}

// The value is everything after the first "=", exactly as written.
SetParts SetArguments(std::string_view argument) {
  size_t equals = FindFirst(argument, '=');
  if (equals == 0) return SetParts{false, {}, {}};
  return SetParts{true, argument.substr(0, equals - 1), argument.substr(equals)};
}

ConditionParts ConditionArguments(std::string_view condition) {
  long equals = static_cast<long>(FindFirst(condition, '='));
  long less = static_cast<long>(FindFirst(condition, '<'));
  long greater = static_cast<long>(FindFirst(condition, '>'));
  ConditionParts parts{};
  parts.name = Substring(condition, 1, equals - 1);
  parts.value = Substring(condition, less + 1, greater - 4);
  parts.target = SubstringFrom(condition, greater + 2);
  size_t star = FindFirst(parts.value, '*');
  parts.has_reference = star > 0;
  if (parts.has_reference) parts.reference = SubstringFrom(parts.value, static_cast<long>(star) + 1);
  return parts;
}

// The character before the colon is dropped, whatever it is; a first colon
// belongs to the program.
RunParts RunArgumentParts(std::string_view argument) {
  size_t colon = FindFirst(argument, ':');
  if (colon == 0) return RunParts{false, argument, {}};
  return RunParts{true, colon > 1 ? argument.substr(0, colon - 2) : argument, argument.substr(colon)};
}

// A count that does not convert runs once, one below 1 never.
DoParts DoArguments(std::string_view argument) {
  size_t blank = FindFirst(argument, ' ');
  DoParts parts{};
  parts.script = blank == 0 ? std::string_view{} : argument.substr(0, blank - 1);
  parts.count_text = blank == 0 ? argument : argument.substr(blank);
  parts.parsed_count = ParseInteger(parts.count_text);
  parts.count = parts.parsed_count.error_position == 0 ? Low16(parts.parsed_count.value) : 1;
  return parts;
}

BoundedString<255> CallTail(std::string_view argument) {
  BoundedString<255> tail(argument);
  tail.Append(" /LOAD");
  return tail;
}

BoundedString<255> DoTail(std::string_view script) {
  BoundedString<255> tail(script);
  tail.Append(" /LOAD 10");
  return tail;
}

BoundedString<255> DoTailInColour(std::string_view script, uint8_t colour) {
  BoundedString<255> tail(script);
  char digits[4];
  tail.Append(" ");
  tail.Append(std::string_view(digits, FormatDecimal(colour, digits)));
  tail.Append(" /LOAD 10");
  return tail;
}

BoundedString<255> SubScriptTail(std::string_view name) {
  BoundedString<255> tail(name);
  tail.Append(" 10 /LOAD");
  return tail;
}

// Only the first blank of the name is taken out, wherever it stands.
BoundedString<255> OpenFileName(std::string_view argument) {
  BoundedString<255> name;
  size_t blank = FindFirst(argument, ' ');
  if (blank == 0) {
    name = argument;
  } else {
    name = argument.substr(0, blank - 1);
    name.Append(argument.substr(blank));
  }
  return name;
}

// The text with its first "<" and first ">" taken out, whichever comes first,
// or else the name of a variable.
LineParts LineArguments(std::string_view argument) {
  size_t open_mark = FindFirst(argument, '<');
  size_t close_mark = FindFirst(argument, '>');
  LineParts line{};
  if ((open_mark == 0) != (close_mark == 0)) {
    line.kind = LineParts::kOneMark;
  } else if (open_mark == 0) {
    line.kind = LineParts::kVariable;
    line.name = argument;
  } else {
    line.kind = LineParts::kMarked;
    size_t first = open_mark < close_mark ? open_mark : close_mark;
    size_t second = open_mark < close_mark ? close_mark : open_mark;
    line.pieces[0] = Substring(argument, 1, static_cast<long>(first) - 1);
    line.pieces[1] = Substring(argument, static_cast<long>(first) + 1, static_cast<long>(second - first) - 1);
    line.pieces[2] = SubstringFrom(argument, static_cast<long>(second) + 1);
  }
  return line;
}

}  // namespace language
