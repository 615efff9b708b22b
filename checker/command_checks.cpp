// The check of each command: its argument read by the command's own rules and
// told in terms of what the run will really do, one check for each row of the
// command table.
#include "checker/command_checks.h"

#include <cstring>

#include "checker/message.h"
#include "checker/walk.h"
#include "language/arguments.h"
#include "language/command_table.h"
#include "language/numbers.h"
#include "language/script.h"
#include "os/os.h"
#include "screen/screen.h"
#include "text/bounded_string.h"
#include "devices/dos_names.h"
#include "devices/text_file.h"

namespace checker {
namespace {

using language::ParsedInteger;

constexpr long kLowestTone = 19;  // Hz: the speaker sounds nothing lower

constexpr const char* kColourNames[16] = {
    "black",     "blue",       "green",       "cyan",      "red",         "magenta",
    "brown",     "light grey", "dark grey",   "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",   "white",
};

bool AllBlank(std::string_view text) {
  for (char byte : text) {
    if (byte != ' ') return false;
  }
  return true;
}

// Why ParseInteger did not take a text.
void AddNumberFailure(Message& message, std::string_view text, const ParsedInteger& parsed) {
  message.Quote(text);
  size_t at = static_cast<size_t>(parsed.error_position);
  if (AllBlank(text)) {
    message.Add(text.empty() ? " is empty" : " is only blanks");
  } else if (at > text.size()) {
    message.Add(" is not a number (it ends after the sign or the \"$\")");
  } else {
    uint8_t byte = ByteAt(text, at - 1);
    bool digit = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
    if (digit && at > 1) {
      message.Add(" is too large a number");
    } else if (byte == ' ') {
      message.Add(" is not a number (the blank at ").Add(static_cast<long>(at)).Add(")");
    } else {
      message.Add(" is not a number (").Quote(text.substr(at - 1, 1)).Add(" at ").Add(static_cast<long>(at)).Add(")");
    }
  }
}

long Low8Value(int32_t value) { return language::Low8(language::Low16(value)); }

long Unsigned16Value(int32_t value) { return static_cast<uint16_t>(language::Low16(value)); }

// ---------------------------------------------------------------------------
// Scripts and programs that the launchers start.

bool ScriptExists(std::string_view name) {
  devices::TextFileHandle file;
  file.Assign(name);
  bool opened = file.OpenForReading(devices::OnFailure::kRecord);
  devices::LastIoError();
  if (opened) file.Close();
  return opened;
}

void CheckStartedScript(const char* command, std::string_view tail, const char* hint = nullptr) {
  BoundedString<64> script = language::StartedScript(tail);
  if (ScriptExists(script)) return;
  Message message;
  message.Add(command).Add(" starts script ").Quote(script).Add(", which does not exist");
  if (hint != nullptr) message.Add(" (").Add(hint).Add(")");
  message.Add(": the started interpreter shows \"Script ").Add(script.View()).Add(" Missing\"");
  Warn(Rule::kScriptMissing, message);
}

// ---------------------------------------------------------------------------
// The two number fields of ~XY and ~SOUND.

// The complaints of one warning: ": " before the first, "; " between the others.
class Complaints {
 public:
  explicit Complaints(Message& message) : message_(message) {}
  Message& Next() {
    message_.Add(any_ ? "; " : ": ");
    any_ = true;
    return message_;
  }
  bool Any() const { return any_; }

 private:
  Message& message_;
  bool any_ = false;
};

struct FieldsRead {
  bool told;      // something is not as written
  bool unusable;  // a field is missing, does not convert, or its command refuses its value
};

// The command's own complaint about the value it uses of field `index` (0 or
// 1); true when it made one.
using RangeRule = bool (*)(Complaints& complaints, int index, const char* name, long used);

// Both fields as their command reads them: a missing ",", a field cut to its
// first five characters, a number that does not convert, a value the command
// cuts (`used_of`), and what `out_of_range` says of the value used.
FieldsRead ReadFields(Message& message, const language::NumberFieldPair& fields, const char* const (&names)[2],
                      long (*used_of)(int32_t value), RangeRule out_of_range) {
  Complaints complaints(message);
  bool unusable = false;
  if (!fields.has_comma) {
    complaints.Next().Add("there is no \",\", so the ").Add(names[0]).Add(" is empty");
    unusable = true;
  }
  const language::ShortNumberField* both[] = {&fields.first, &fields.second};
  for (int index = 0; index < 2; ++index) {
    if (index == 0 && !fields.has_comma) continue;
    const language::ShortNumberField& field = *both[index];
    const char* name = names[index];
    if (field.written.size() > field.counted.Size()) {
      complaints.Next().Add("only ").Quote(field.counted).Add(" of the ").Add(name).Add(" field counts");
    }
    if (field.number.error_position != 0) {
      complaints.Next().Add(name).Add(" ");
      AddNumberFailure(message, field.counted, field.number);
      unusable = true;
      continue;
    }
    long used = used_of(field.number.value);
    if (used != field.number.value) {
      complaints.Next().Add(name).Add(" ").Add(static_cast<long>(field.number.value)).Add(" is taken as ").Add(used);
    }
    if (out_of_range(complaints, index, name, used)) unusable = true;
  }
  return FieldsRead{complaints.Any(), unusable};
}

// ---------------------------------------------------------------------------
// The commands.

void CheckRun(std::string_view, std::string_view argument) {
  language::RunParts parts = language::RunArgumentParts(argument);
  Message message;
  message.Add("~RUN program ");
  BoundedString<79> written(parts.program);
  if (AllBlank(written)) {
    message.Add("is empty");
    if (parts.has_colon && FindFirst(argument, ':') <= 2) message.Add(" (the first \":\" ends it)");
    Warn(Rule::kProgramMissing, message.Add(": nothing runs"));
    return;
  }
  dos_names::ResolvedName resolved = dos_names::Resolve(written);
  message.Quote(written);
  os::FileStatus info;
  if (resolved.device != dos_names::Device::kNone) {
    message.Add(" is a device: nothing runs");
  } else if (!os::StatusOfPath(resolved.path, &info)) {
    message.Add(" does not exist");
    size_t colon = FindFirst(argument, ':');
    if (parts.has_colon && colon > 1 && ByteAt(argument, colon - 2) != ' ') {
      message.Add(" (the character before the \":\" is dropped: put a blank there)");
    }
    message.Add(": nothing runs");
  } else if (info.kind == os::FileStatus::kFolder || !os::MayExecute(resolved.path)) {
    message.Add(" is not a program that can be run: nothing runs");
  } else {
    return;
  }
  Warn(Rule::kProgramMissing, message);
}

void CheckDo(std::string_view, std::string_view argument) {
  language::DoParts parts = language::DoArguments(argument);
  if (parts.count < 1) {
    Message message;
    message.Add("~DO count ").Add(static_cast<long>(parts.count)).Add(": the script never runs");
    Warn(Rule::kDoCount, message);
    return;
  }
  if (parts.parsed_count.error_position != 0 && !parts.script.empty()) {
    Message message;
    message.Add("~DO count ");
    AddNumberFailure(message, parts.count_text, parts.parsed_count);
    Warn(Rule::kDoCount, message.Add(": the script runs once"));
  }
  CheckStartedScript("~DO", language::DoTail(parts.script),
                     parts.script.empty() ? "no blank between script and count" : nullptr);
}

void CheckCall(std::string_view, std::string_view argument) {
  CheckStartedScript("~CALL", language::CallTail(argument));
}

void WarnNoVariable(const char* command, const char* part, std::string_view name, const char* outcome,
                    const char* hint = nullptr) {
  Message message;
  message.Add(command).Add(" ").Add(part).Quote(name).Add(" names no variable (a variable is one letter, A to Z");
  if (hint != nullptr) message.Add("; ").Add(hint);
  message.Add("): ").Add(outcome);
  Warn(Rule::kNoVariable, message);
}

void CheckSet(std::string_view, std::string_view argument) {
  language::SetParts parts = language::SetArguments(argument);
  if (!parts.has_equals) {
    Message message;
    Warn(Rule::kSetWithoutEquals, message.Add("~SET ").Quote(argument).Add(" has no \"=\": nothing is set"));
    return;
  }
  if (language::VariableIndex(parts.name) < 0) WarnNoVariable("~SET", "name ", parts.name, "nothing is set");
}

void CheckGet(std::string_view, std::string_view argument) {
  if (language::VariableIndex(argument) < 0) WarnNoVariable("~GET", "", argument, "no line is read");
}

void CheckUse(std::string_view, std::string_view argument) {
  if (language::VariableIndex(argument) < 0) WarnNoVariable("~USE", "", argument, "nothing is shown");
}

void CheckCondition(const char* command, std::string_view condition) {
  language::ConditionParts parts = language::ConditionArguments(condition);
  if (language::VariableIndex(parts.name) < 0) {
    BoundedString<255> folded = UpperCased<255>(parts.name);
    bool meant_not = std::strcmp(command, "~IF") == 0 && folded.Size() >= 3 && folded.View().substr(0, 3) == "NOT";
    const char* hint = FindFirst(condition, '=') == 0 ? "there is no \"=\"" : meant_not ? "for ~IF NOT write \"~IF NOT \"" : nullptr;
    WarnNoVariable(command, "name ", parts.name, "nothing is compared and no script starts", hint);
    return;
  }
  if (parts.has_reference && language::VariableIndex(parts.reference) < 0) {
    Message message;
    message.Add(command).Add(" value ").Quote(parts.value).Add(": ").Quote(parts.reference)
        .Add(" after the \"*\" names no variable, so ").Add(parts.name.View()).Add(" is compared with that text");
    Warn(Rule::kReferenceNoVariable, message);
  }
  CheckStartedScript(command, language::SubScriptTail(parts.target),
                     FindFirst(condition, '>') == 0 ? "there is no \">\"" : nullptr);
}

void CheckIfNot(std::string_view, std::string_view argument) { CheckCondition("~IF NOT", argument); }

void CheckIf(std::string_view, std::string_view argument) { CheckCondition("~IF", argument); }

// Column and row as ~XY reads them, and where the cursor goes.
void CheckXy(std::string_view, std::string_view argument) {
  language::NumberFieldPair fields = language::XyArguments(argument);
  Message message;
  message.Add("~XY");
  FieldsRead read = ReadFields(message, fields, {"column", "row"}, Low8Value,
                               [](Complaints& complaints, int index, const char* name, long used) {
                                 long limit = index == 0 ? screen::kColumns : screen::kRows;
                                 if (used >= 1 && used <= limit) return false;
                                 complaints.Next().Add(name).Add(" ").Add(used).Add(" is outside 1 to ").Add(limit);
                                 return true;
                               });
  if (!read.told) return;
  if (read.unusable) {
    message.Add(": the cursor stays where it is");
  } else {
    message.Add(": the cursor goes to column ").Add(Low8Value(fields.first.number.value)).Add(", row ")
        .Add(Low8Value(fields.second.number.value));
  }
  Warn(Rule::kNumberArgument, message);
}

// A number handed to a byte parameter: does it convert, and which byte is used.
bool CheckByteNumber(Message& message, const char* command, std::string_view argument, long* used) {
  ParsedInteger number = language::ParseInteger(argument);
  message.Add(command).Add(" ");
  if (number.error_position != 0) {
    AddNumberFailure(message, argument, number);
    *used = 0;
    return false;
  }
  *used = Low8Value(number.value);
  if (*used != number.value) {
    message.Add(static_cast<long>(number.value)).Add(" is taken as ").Add(*used);
    return false;
  }
  return true;
}

void CheckColor(std::string_view, std::string_view argument) {
  Message message;
  long used = 0;
  if (CheckByteNumber(message, "~COLOR", argument, &used)) return;
  message.Add(": the text turns ").Add(used > 15 ? "blinking " : "").Add(kColourNames[used & 15]);
  Warn(Rule::kNumberArgument, message);
}

void CheckBcolor(std::string_view, std::string_view argument) {
  Message message;
  long used = 0;
  bool fine = CheckByteNumber(message, "~BCOLOR", argument, &used);
  if (fine && used <= 7) return;
  if (fine) message.Add(static_cast<long>(used)).Add(" is taken as ").Add(used & 7).Add(" (backgrounds are 0 to 7; after ~+ICE~ a blinking ~COLOR shows bright ones)");
  message.Add(": the background turns ").Add(kColourNames[used & 7]);
  Warn(Rule::kNumberArgument, message);
}

void CheckAscii(std::string_view, std::string_view argument) {
  Message message;
  long used = 0;
  if (CheckByteNumber(message, "~ASCII", argument, &used)) return;
  message.Add(": it writes the character of code ").Add(used);
  Warn(Rule::kNumberArgument, message);
}

void CheckGlyph(std::string_view, std::string_view argument) {
  Message message;
  long used = 0;
  if (CheckByteNumber(message, "~+GLYPH", argument, &used)) return;
  message.Add(": it shows the character of code ").Add(used);
  Warn(Rule::kNumberArgument, message);
}

void CheckBack(std::string_view, std::string_view) {
  Message message;
  Warn(Rule::kBackHasNoEffect, message.Add("~BACK never changes the background (its argument cannot hold the \"~\" of a colour word): "
                   "use ~BCOLOR"));
}

void CheckCenter(std::string_view token, std::string_view) {
  language::CenterParts parts = language::CenterArguments(token);
  Message message;
  message.Add("~CENTER");
  if (parts.open == 0) {
    Warn(Rule::kCenterArgument, message.Add(" has no \"<\": nothing is shown"));
    return;
  }
  bool mark_misplaced = parts.open != 11;
  if (parts.row.error_position != 0) {
    message.Add(" row field ");
    AddNumberFailure(message, parts.row_field, parts.row);
    message.Add(": nothing is shown");
    if (mark_misplaced) message.Add(" (the \"<\" stands at position ").Add(parts.open).Add(" of the token, not 11)");
    Warn(Rule::kCenterArgument, message);
    return;
  }
  // What the author meant: the text between the marks.
  std::string_view inner = token.substr(0, token.size() - 1);
  std::string_view meant = parts.close > parts.open ? Substring(token, parts.open + 1, parts.close - parts.open - 1)
                                                    : SubstringFrom(inner, parts.open + 1);
  long row = Low8Value(parts.row.value);
  bool warned = false;
  if (parts.text != meant) {
    message.Add(" shows ").Quote(parts.text).Add(", not ").Quote(meant);
    if (parts.close == 0) {
      message.Add(": there is no \">\"");
    } else if (parts.close < parts.open) {
      message.Add(": the first \">\" stands before the \"<\"");
    } else {
      message.Add(": the \"<\" stands at position ").Add(parts.open).Add(" of the token, not 11");
    }
    warned = true;
  }
  if (row != parts.row.value) {
    message.Add(warned ? "; " : "").Add(" row ").Add(static_cast<long>(parts.row.value)).Add(" is taken as ").Add(row);
    warned = true;
  }
  if (row < 1 || row > screen::kRows) {
    message.Add(warned ? "; " : "").Add(" row ").Add(row).Add(" is outside 1 to ").Add(static_cast<long>(screen::kRows))
        .Add(": the text goes where the cursor stands");
    warned = true;
  } else if (parts.text.size() >= 79) {
    message.Add(warned ? "; " : "").Add(" text of ").Add(static_cast<long>(parts.text.size()))
        .Add(" characters is too long to centre: it goes where the cursor stands");
    warned = true;
  }
  if (warned) Warn(Rule::kCenterArgument, message);
}

// Frequency and duration as ~SOUND reads them, and what will be heard.
void CheckSound(std::string_view, std::string_view argument) {
  language::NumberFieldPair fields = language::SoundArguments(argument);
  Message message;
  message.Add("~SOUND");
  FieldsRead read = ReadFields(message, fields, {"frequency", "duration"}, Unsigned16Value,
                               [](Complaints& complaints, int index, const char*, long used) {
                                 // A frequency of 0 is a rest, written on purpose.
                                 if (index != 0 || used == 0 || used >= kLowestTone) return false;
                                 complaints.Next().Add("frequency ").Add(used).Add(" Hz is too low to sound (")
                                     .Add(kLowestTone).Add(" or more)");
                                 return true;
                               });
  if (!read.told) return;
  long frequency = Unsigned16Value(fields.first.number.value);
  long duration = Unsigned16Value(fields.second.number.value);
  if (duration == 0) {
    message.Add(": nothing is heard");
  } else if (frequency < kLowestTone) {
    message.Add(": it waits ").Add(duration).Add(" ms in silence");
  } else {
    message.Add(": it sounds ").Add(frequency).Add(" Hz for ").Add(duration).Add(" ms");
  }
  Warn(Rule::kNumberArgument, message);
}

void CheckPause(std::string_view, std::string_view argument) {
  ParsedInteger pause = language::ParseInteger(argument);
  Message message;
  message.Add("~PAUSE ");
  if (pause.error_position != 0) {
    AddNumberFailure(message, argument, pause);
    Warn(Rule::kNumberArgument, message.Add(": it does not wait"));
  } else if (Unsigned16Value(pause.value) != pause.value) {
    message.Add(static_cast<long>(pause.value)).Add(" is taken as ").Add(Unsigned16Value(pause.value));
    Warn(Rule::kNumberArgument, message.Add(": it waits that many milliseconds"));
  }
}

void CheckOpen(std::string_view, std::string_view) { g_walk.output_open = true; }

// One line for the output file or the printer: marks, or a variable name.
void CheckLine(const char* command, std::string_view argument, bool needs_file) {
  language::LineParts line = language::LineArguments(argument);
  if (line.kind == language::LineParts::kOneMark) {
    Message message;
    message.Add(command).Add(" ").Quote(argument).Add(" holds a \"")
        .Add(FindFirst(argument, '<') != 0 ? "<" : ">").Add("\" without its \"")
        .Add(FindFirst(argument, '<') != 0 ? ">" : "<").Add("\": nothing is written");
    Warn(Rule::kUnpairedMark, message);
    return;
  }
  if (needs_file && !g_walk.output_open) {
    Message message;
    Warn(Rule::kAppendBeforeOpen, message.Add(command).Add(" before any ~OPEN: the run ends with a runtime error (file not open)"));
    return;
  }
  if (line.kind == language::LineParts::kVariable && language::VariableIndex(line.name) < 0) {
    WarnNoVariable(command, "", line.name, "nothing is written (text to write stands between \"<\" and \">\")");
  }
}

void CheckAppend(std::string_view, std::string_view argument) { CheckLine("~APPEND", argument, true); }

void CheckPrint(std::string_view, std::string_view argument) { CheckLine("~PRINT", argument, false); }

using Check = void (*)(std::string_view token, std::string_view argument);

struct RowCheck {
  const char* name;  // the command of the table's row, checked when compiling
  Check check;       // null: any argument does what it says
};

// clang-format off
constexpr RowCheck kChecks[] = {
  {"~RUN",       CheckRun},     // 1
  {"~DO",        CheckDo},      // 2
  {"~CALL",      CheckCall},    // 3
  {"~SET",       CheckSet},     // 4
  {"~IF NOT",    CheckIfNot},   // 5
  {"~IF",        CheckIf},      // 6
  {"~GET",       CheckGet},     // 7
  {"~USE",       CheckUse},     // 8
  {"~PROGRAM",   nullptr},      // 9
  {"~AUTHOR",    nullptr},      // 10
  {"~TIME~",     nullptr},      // 11
  {"~DATE~",     nullptr},      // 12
  {"~MORE~",     nullptr},      // 13
  {"~ENTER",     nullptr},      // 14
  {"~HALT~",     nullptr},      // 15
  {"~DOS~",      nullptr},      // 16
  {"~RED~",      nullptr},      // 17
  {"~BLUE~",     nullptr},      // 18
  {"~GREEN~",    nullptr},      // 19
  {"~WHITE~",    nullptr},      // 20
  {"~BLACK~",    nullptr},      // 21
  {"~CYAN~",     nullptr},      // 22
  {"~YELLOW~",   nullptr},      // 23
  {"~MAGENTA~",  nullptr},      // 24
  {"~CLEAR~",    nullptr},      // 25
  {"~SOUND",     CheckSound},   // 26
  {"~ASCII",     CheckAscii},   // 27
  {"~XY",        CheckXy},      // 28
  {"~HISTORY~",  nullptr},      // 29
  {"~BACK",      CheckBack},    // 30
  {"~COLOR",     CheckColor},   // 31
  {"~BCOLOR",    CheckBcolor},  // 32
  {"~CENTER",    CheckCenter},  // 33
  {"~PAUSE",     CheckPause},   // 34
  {"~OPEN",      CheckOpen},    // 35
  {"~APPEND",    CheckAppend},  // 36
  {"~PRINT",     CheckPrint},   // 37
  {"~+KEY~",     nullptr},      // 38
  {"~+ICE~",     nullptr},      // 39
  {"~+BLINK~",   nullptr},      // 40
  {"~+GLYPH",    CheckGlyph},   // 41
  {"~+KEEP~",    nullptr},      // 42
  {"~+END~",     nullptr},      // 43
};
// clang-format on

static_assert(sizeof kChecks / sizeof kChecks[0] == language::kCommandCount, "one check for each row of the table");
static_assert(language::FollowsCommandTable(kChecks), "a check stands on another command's row");

constexpr size_t kIfNotRow = language::RowOf("~IF NOT");
constexpr size_t kIfRow = language::RowOf("~IF");
static_assert(kIfNotRow < kIfRow && kIfRow < language::kCommandCount, "an ~IF NOT token is tried as ~IF NOT first");

}  // namespace

// The ~IF reading of an ~IF NOT token names no variable by design and is passed over.
bool CheckCommandToken(std::string_view token) {
  bool matched = false;
  bool if_not = false;
  for (size_t row = 0; row < language::kCommandCount; ++row) {
    const language::CommandEntry& entry = language::kCommandTable[row];
    if (!language::EntryHolds(entry, token)) continue;
    matched = true;
    if (row == kIfNotRow) if_not = true;
    if (row == kIfRow && if_not) continue;
    if (kChecks[row].check != nullptr) kChecks[row].check(token, language::EntryArgument(entry, token));
  }
  return matched;
}

}  // namespace checker
