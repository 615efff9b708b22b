// The checks: the walk of the run loop over the loaded text, the command table
// tried on every command token, and for each command the argument read by the
// command's own rules, told in terms of what the run will really do.
#include "checker/checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "checker/message.h"
#include "interpreter/arguments.h"
#include "interpreter/commands.h"
#include "interpreter/dispatch.h"
#include "interpreter/script.h"
#include "interpreter/startup.h"
#include "interpreter/text_helpers.h"
#include "interpreter/variables.h"
#include "text/bounded_string.h"
#include "devices/dos_names.h"
#include "process/programs.h"
#include "text/words.h"
#include "devices/text_file.h"

namespace checker {
namespace {

using interpreter::CommandEntry;
using interpreter::ParsedInteger;

constexpr size_t kTokenLimit = decltype(interpreter::CurrentToken)::kCapacity;
constexpr int kColumns = 80;
constexpr int kRows = 25;

struct Walk {
  WarningSink sink;
  uint32_t position;  // of the token being checked
  bool output_open;   // a ~OPEN stood earlier in the text
};
Walk g_walk;

void Warn(const Message& message) { g_walk.sink(g_walk.position, message.View()); }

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

long Low8Value(int32_t value) { return interpreter::Low8(interpreter::Low16(value)); }

// ---------------------------------------------------------------------------
// Tokens that match no command: the command most likely meant, and why.

uint8_t Fold(uint8_t byte) { return UpperCaseLetter(byte); }

BoundedString<255> Folded(std::string_view text) { return UpperCased<255>(text); }

// A written form without its closing "~" or blank: the command word.
std::string_view CommandWord(std::string_view form) {
  while (!form.empty() && (form.back() == '~' || form.back() == ' ')) form.remove_suffix(1);
  return form;
}

// The command word of an entry, in capitals.
std::string_view Keyword(const CommandEntry& entry) { return CommandWord(entry.forms[0]); }

// Length of the head of `token` that spells `keyword` (capitals) apart from
// letter case and blanks, 0 when it does not.
size_t HeadLength(std::string_view token, std::string_view keyword) {
  size_t i = 0;
  for (size_t j = 0; j < keyword.size(); ++j) {
    if (keyword[j] == ' ') continue;
    while (i < token.size() && token[i] == ' ' && i > 0) ++i;
    if (i >= token.size() || Fold(ByteAt(token, i)) != ByteAt(keyword, j)) return 0;
    ++i;
  }
  return i;
}

std::string_view WithoutBlanks(std::string_view text, char* out) {
  size_t length = 0;
  for (char byte : text) {
    if (byte != ' ') out[length++] = byte;
  }
  return std::string_view(out, length);
}

// The written form whose command word the head spells in the same letter
// case, or null.
const char* FormOfHead(const CommandEntry& entry, std::string_view head) {
  char head_letters[256];
  std::string_view letters = WithoutBlanks(head, head_letters);
  for (const char* form : entry.forms) {
    if (form == nullptr) break;
    char form_letters[256];
    std::string_view word = WithoutBlanks(form, form_letters);
    while (!word.empty() && word.back() == '~') word.remove_suffix(1);
    if (word.size() > 0 && word.substr(1) == letters.substr(1) && letters.size() == word.size()) return form;
  }
  return nullptr;
}

size_t EditDistance(std::string_view a, std::string_view b) {
  size_t row[64];
  if (a.size() >= 63 || b.size() >= 63) return 99;
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      size_t best = diagonal + cost;
      if (row[j] + 1 < best) best = row[j] + 1;
      if (row[j - 1] + 1 < best) best = row[j - 1] + 1;
      row[j] = best;
      diagonal = above;
    }
  }
  return row[b.size()];
}

void AddForms(Message& message, const CommandEntry& entry) {
  int count = 0;
  for (const char* form : entry.forms) {
    if (form != nullptr) ++count;
  }
  for (int i = 0; i < count; ++i) {
    if (i > 0) message.Add(i + 1 == count ? " or " : ", ");
    message.Quote(entry.forms[i]);
  }
}

// A word that spells no command: the nearest one, when it is near.
void WarnUnknownWord(Message& message, std::string_view token) {
  size_t start = 1;
  while (start < token.size() && token[start] == ' ') ++start;
  size_t end = start;
  while (end < token.size() && ((token[end] >= 'A' && token[end] <= 'Z') || (token[end] >= 'a' && token[end] <= 'z'))) {
    ++end;
  }
  BoundedString<255> word = Folded(token.substr(start, end - start));
  const CommandEntry* nearest = nullptr;
  size_t best = 99;
  for (const CommandEntry& entry : interpreter::kCommandTable) {
    char letters[256];
    std::string_view keyword = WithoutBlanks(Keyword(entry).substr(1), letters);
    size_t distance = EditDistance(word, keyword);
    if (distance < best) {
      best = distance;
      nearest = &entry;
    }
  }
  size_t allowed = word.Size() <= 4 ? 1 : 2;
  if (word.Empty()) {
    message.Add(" (no command word): it does nothing");
  } else if (best <= allowed && nearest != nullptr) {
    message.Add(" (unknown word ").Quote(word).Add("): did you mean ").Add(nearest->name).Add("?");
  } else {
    message.Add(" (unknown word ").Quote(word).Add("): it does nothing");
  }
  Warn(message);
}

void DiagnoseUnknown(std::string_view token) {
  Message message;
  message.Quote(token).Add(" is no command");
  if (token == "~~") {
    Warn(message.Add(": two \"~\" in a row do nothing"));
    return;
  }
  // The entry whose command word the token's head spells best.
  const CommandEntry* meant = nullptr;
  size_t head = 0;
  size_t longest = 0;
  for (const CommandEntry& entry : interpreter::kCommandTable) {
    std::string_view keyword = Keyword(entry);
    size_t length = HeadLength(token, keyword);
    if (length > 0 && keyword.size() > longest) {
      meant = &entry;
      head = length;
      longest = keyword.size();
    }
  }
  if (meant == nullptr) {
    WarnUnknownWord(message, token);
    return;
  }

  std::string_view head_text = token.substr(0, head);
  std::string_view rest = token.substr(head);
  const char* same_case = FormOfHead(*meant, head_text);
  std::string_view form = same_case != nullptr ? same_case : meant->forms[0];
  std::string_view form_word = CommandWord(form);

  message.Add(" (");
  int reasons = 0;
  auto reason = [&](const char* text) {
    if (reasons++ > 0) message.Add(", ");
    message.Add(text);
  };
  size_t core_start = 1;
  while (core_start < head_text.size() && head_text[core_start] == ' ') ++core_start;
  if (core_start > 1) reason("extra blank after the opening \"~\"");
  std::string_view core = head_text.substr(core_start);
  bool core_has_blank = core.find(' ') != std::string_view::npos;
  bool word_has_blank = form_word.find(' ') != std::string_view::npos;
  if (word_has_blank && !core_has_blank) reason("missing blank inside the command word");
  if (!word_has_blank && core_has_blank) reason("blank inside the command word");
  if (same_case == nullptr) reason("letter case");

  BoundedString<255> suggestion(form_word);
  if (form.back() == '~') {
    size_t first = 0;
    while (first < rest.size() && rest[first] == ' ') ++first;
    size_t last = rest.size();
    while (last > first + 1 && rest[last - 2] == ' ') --last;
    if (rest.substr(first, last - first) != "~") {
      reason("nothing may follow the command word");
    } else if (rest != "~") {
      reason("extra blank before the closing \"~\"");
    }
    suggestion.Append("~");
  } else if (form.back() == ' ') {
    if (rest == "~") {
      message.Add(reasons > 0 ? ", " : "").Add("no argument): ").Add(meant->name).Add(" is written ");
      AddForms(message, *meant);
      Warn(message.Add(" followed by its argument"));
      return;
    }
    if (rest.empty() || rest[0] != ' ') {
      reason("missing blank after the command word");
      suggestion.Append(" ");
    }
    suggestion.Append(rest);
  } else {
    suggestion.Append(rest);
  }
  if (reasons == 0) reason("it matches no written form");
  message.Add("): write ").Quote(suggestion);
  if (same_case == nullptr) {
    message.Add("; ").Add(meant->name).Add(" is written ");
    AddForms(message, *meant);
  }
  Warn(message);
}

// ---------------------------------------------------------------------------
// Scripts and programs that the launchers start.

// The script file an interpreter started with `tail` opens, as its start-up
// reads its first word.
BoundedString<64> StartedScript(std::string_view tail) {
  char storage[255 * 2 + 2];
  char* words[1];
  int count = SplitWords(tail, storage, words, 1);
  return interpreter::ScriptFileName(count == 0 ? std::string_view{} : std::string_view(words[0]));
}

bool ScriptExists(std::string_view name) {
  platform::TextFileHandle file;
  file.Assign(name);
  bool opened = file.OpenForReading(platform::OnFailure::kRecord);
  platform::LastIoError();
  if (opened) file.Close();
  return opened;
}

void CheckStartedScript(const char* command, std::string_view tail, const char* hint = nullptr) {
  BoundedString<64> script = StartedScript(tail);
  if (ScriptExists(script)) return;
  Message message;
  message.Add(command).Add(" starts script ").Quote(script).Add(", which does not exist");
  if (hint != nullptr) message.Add(" (").Add(hint).Add(")");
  message.Add(": the started interpreter shows \"Script ").Add(script.View()).Add(" Missing\"");
  Warn(message);
}

// ---------------------------------------------------------------------------
// The commands.

void CheckRun(std::string_view, std::string_view argument) {
  interpreter::RunParts parts = interpreter::RunArgumentParts(argument);
  Message message;
  message.Add("~RUN program ");
  BoundedString<79> written(parts.program);
  if (AllBlank(written)) {
    message.Add("is empty");
    if (parts.has_colon && FindFirst(argument, ':') <= 2) message.Add(" (the first \":\" ends it)");
    Warn(message.Add(": nothing runs"));
    return;
  }
  dos_names::ResolvedName resolved = dos_names::Resolve(written);
  message.Quote(written);
  struct stat info;
  if (resolved.device != dos_names::Device::kNone) {
    message.Add(" is a device: nothing runs");
  } else if (stat(resolved.path, &info) != 0) {
    message.Add(" does not exist");
    size_t colon = FindFirst(argument, ':');
    if (parts.has_colon && colon > 1 && ByteAt(argument, colon - 2) != ' ') {
      message.Add(" (the character before the \":\" is dropped: put a blank there)");
    }
    message.Add(": nothing runs");
  } else if (S_ISDIR(info.st_mode) || access(resolved.path, X_OK) != 0) {
    message.Add(" is not a program that can be run: nothing runs");
  } else {
    return;
  }
  Warn(message);
}

void CheckDo(std::string_view, std::string_view argument) {
  interpreter::DoParts parts = interpreter::DoArguments(argument);
  if (parts.count < 1) {
    Message message;
    message.Add("~DO count ").Add(static_cast<long>(parts.count)).Add(": the script never runs");
    Warn(message);
    return;
  }
  if (parts.parsed_count.error_position != 0 && !parts.script.empty()) {
    Message message;
    message.Add("~DO count ");
    AddNumberFailure(message, parts.count_text, parts.parsed_count);
    Warn(message.Add(": the script runs once"));
  }
  CheckStartedScript("~DO", interpreter::DoTail(parts.script),
                     parts.script.empty() ? "no blank between script and count" : nullptr);
}

void CheckCall(std::string_view, std::string_view argument) {
  CheckStartedScript("~CALL", interpreter::CallTail(argument));
}

void WarnNoVariable(const char* command, const char* part, std::string_view name, const char* outcome,
                    const char* hint = nullptr) {
  Message message;
  message.Add(command).Add(" ").Add(part).Quote(name).Add(" names no variable (a variable is one letter, A to Z");
  if (hint != nullptr) message.Add("; ").Add(hint);
  message.Add("): ").Add(outcome);
  Warn(message);
}

void CheckSet(std::string_view, std::string_view argument) {
  interpreter::SetParts parts = interpreter::SetArguments(argument);
  if (!parts.has_equals) {
    Message message;
    Warn(message.Add("~SET ").Quote(argument).Add(" has no \"=\": nothing is set"));
    return;
  }
  if (interpreter::ResolveVariable(parts.name) == nullptr) WarnNoVariable("~SET", "name ", parts.name, "nothing is set");
}

void CheckGet(std::string_view, std::string_view argument) {
  if (interpreter::ResolveVariable(argument) == nullptr) WarnNoVariable("~GET", "", argument, "no line is read");
}

void CheckUse(std::string_view, std::string_view argument) {
  if (interpreter::ResolveVariable(argument) == nullptr) WarnNoVariable("~USE", "", argument, "nothing is shown");
}

void CheckCondition(const char* command, std::string_view condition) {
  interpreter::ConditionParts parts = interpreter::ConditionArguments(condition);
  if (interpreter::ResolveVariable(parts.name) == nullptr) {
    BoundedString<255> folded = Folded(parts.name);
    bool meant_not = std::strcmp(command, "~IF") == 0 && folded.Size() >= 3 && folded.View().substr(0, 3) == "NOT";
    const char* hint = FindFirst(condition, '=') == 0 ? "there is no \"=\"" : meant_not ? "for ~IF NOT write \"~IF NOT \"" : nullptr;
    WarnNoVariable(command, "name ", parts.name, "nothing is compared and no script starts", hint);
    return;
  }
  if (parts.has_reference && interpreter::ResolveVariable(parts.reference) == nullptr) {
    Message message;
    message.Add(command).Add(" value ").Quote(parts.value).Add(": ").Quote(parts.reference)
        .Add(" after the \"*\" names no variable, so ").Add(parts.name.View()).Add(" is compared with that text");
    Warn(message);
  }
  CheckStartedScript(command, interpreter::SubScriptTail(parts.target),
                     FindFirst(condition, '>') == 0 ? "there is no \">\"" : nullptr);
}

void CheckIfNot(std::string_view, std::string_view argument) { CheckCondition("~IF NOT", argument); }

void CheckIf(std::string_view, std::string_view argument) { CheckCondition("~IF", argument); }

// Column and row as ~XY reads them, and where the cursor goes.
void CheckXy(std::string_view, std::string_view argument) {
  interpreter::NumberFieldPair fields = interpreter::XyArguments(argument);
  struct Field {
    const char* name;
    const interpreter::ShortNumberField& field;
    int limit;
  };
  const Field both[] = {{"column", fields.first, kColumns}, {"row", fields.second, kRows}};
  Message message;
  message.Add("~XY");
  bool stays = false;
  bool wrong = false;
  if (!fields.has_comma) {
    message.Add(": there is no \",\", so the column is empty");
    stays = wrong = true;
  }
  for (const Field& f : both) {
    if (!fields.has_comma && f.limit == kColumns) continue;
    if (f.field.written.size() > f.field.counted.Size()) {
      message.Add(wrong ? "; " : ": ").Add("only ").Quote(f.field.counted).Add(" of the ").Add(f.name).Add(" field counts");
      wrong = true;
    }
    if (f.field.number.error_position != 0) {
      message.Add(wrong ? "; " : ": ").Add(f.name).Add(" ");
      AddNumberFailure(message, f.field.counted, f.field.number);
      stays = wrong = true;
      continue;
    }
    long value = f.field.number.value;
    long used = Low8Value(f.field.number.value);
    if (used != value) {
      message.Add(wrong ? "; " : ": ").Add(f.name).Add(" ").Add(value).Add(" is taken as ").Add(used);
      wrong = true;
    }
    if (used < 1 || used > f.limit) {
      message.Add(wrong ? "; " : ": ").Add(f.name).Add(" ").Add(used).Add(" is outside 1 to ").Add(static_cast<long>(f.limit));
      stays = wrong = true;
    }
  }
  if (!wrong) return;
  if (stays) {
    message.Add(": the cursor stays where it is");
  } else {
    message.Add(": the cursor goes to column ").Add(Low8Value(fields.first.number.value)).Add(", row ")
        .Add(Low8Value(fields.second.number.value));
  }
  Warn(message);
}

// A number handed to a byte parameter: does it convert, and which byte is used.
bool CheckByteNumber(Message& message, const char* command, std::string_view argument, long* used) {
  ParsedInteger number = interpreter::ParseInteger(argument);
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
  Warn(message);
}

void CheckBcolor(std::string_view, std::string_view argument) {
  Message message;
  long used = 0;
  bool fine = CheckByteNumber(message, "~BCOLOR", argument, &used);
  if (fine && used <= 7) return;
  if (fine) message.Add(static_cast<long>(used)).Add(" is taken as ").Add(used & 7).Add(" (backgrounds are 0 to 7)");
  message.Add(": the background turns ").Add(kColourNames[used & 7]);
  Warn(message);
}

void CheckAscii(std::string_view, std::string_view argument) {
  Message message;
  long used = 0;
  if (CheckByteNumber(message, "~ASCII", argument, &used)) return;
  message.Add(": it writes the character of code ").Add(used);
  Warn(message);
}

void CheckBack(std::string_view, std::string_view) {
  Message message;
  Warn(message.Add("~BACK never changes the background (its argument cannot hold the \"~\" of a colour word): "
                   "use ~BCOLOR"));
}

void CheckCenter(std::string_view token, std::string_view) {
  interpreter::CenterParts parts = interpreter::CenterArguments(token);
  Message message;
  message.Add("~CENTER");
  if (parts.open == 0) {
    Warn(message.Add(" has no \"<\": nothing is shown"));
    return;
  }
  bool mark_misplaced = parts.open != 11;
  if (parts.row.error_position != 0) {
    message.Add(" row field ");
    AddNumberFailure(message, parts.row_field, parts.row);
    message.Add(": nothing is shown");
    if (mark_misplaced) message.Add(" (the \"<\" stands at position ").Add(parts.open).Add(" of the token, not 11)");
    Warn(message);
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
  if (row < 1 || row > kRows) {
    message.Add(warned ? "; " : "").Add(" row ").Add(row).Add(" is outside 1 to 25: the text goes where the cursor stands");
    warned = true;
  } else if (parts.text.size() >= 79) {
    message.Add(warned ? "; " : "").Add(" text of ").Add(static_cast<long>(parts.text.size()))
        .Add(" characters is too long to centre: it goes where the cursor stands");
    warned = true;
  }
  if (warned) Warn(message);
}

long Unsigned16Value(int32_t value) { return static_cast<uint16_t>(interpreter::Low16(value)); }

// Frequency and duration as ~SOUND reads them, and what will be heard.
void CheckSound(std::string_view, std::string_view argument) {
  interpreter::NumberFieldPair fields = interpreter::SoundArguments(argument);
  constexpr long kLowestTone = 19;
  Message message;
  message.Add("~SOUND");
  bool wrong = false;
  auto next = [&]() -> Message& { return message.Add(wrong ? "; " : ": "); };
  if (!fields.has_comma) {
    next().Add("there is no \",\", so the frequency is empty");
    wrong = true;
  }
  struct Field {
    const char* name;
    const interpreter::ShortNumberField& field;
  };
  const Field both[] = {{"frequency", fields.first}, {"duration", fields.second}};
  for (const Field& f : both) {
    if (!fields.has_comma && &f.field == &fields.first) continue;
    if (f.field.written.size() > f.field.counted.Size()) {
      next().Add("only ").Quote(f.field.counted).Add(" of the ").Add(f.name).Add(" field counts");
      wrong = true;
    }
    if (f.field.number.error_position != 0) {
      next().Add(f.name).Add(" ");
      AddNumberFailure(message, f.field.counted, f.field.number);
      wrong = true;
      continue;
    }
    long used = Unsigned16Value(f.field.number.value);
    if (used != f.field.number.value) {
      next().Add(f.name).Add(" ").Add(static_cast<long>(f.field.number.value)).Add(" is taken as ").Add(used);
      wrong = true;
    }
    // A frequency of 0 is a rest, written on purpose.
    if (&f.field == &fields.first && used > 0 && used < kLowestTone) {
      next().Add("frequency ").Add(used).Add(" Hz is too low to sound (19 or more)");
      wrong = true;
    }
  }
  if (!wrong) return;
  long frequency = Unsigned16Value(fields.first.number.value);
  long duration = Unsigned16Value(fields.second.number.value);
  if (duration == 0) {
    message.Add(": nothing is heard");
  } else if (frequency < kLowestTone) {
    message.Add(": it waits ").Add(duration).Add(" ms in silence");
  } else {
    message.Add(": it sounds ").Add(frequency).Add(" Hz for ").Add(duration).Add(" ms");
  }
  Warn(message);
}

void CheckPause(std::string_view, std::string_view argument) {
  ParsedInteger pause = interpreter::ParseInteger(argument);
  Message message;
  message.Add("~PAUSE ");
  if (pause.error_position != 0) {
    AddNumberFailure(message, argument, pause);
    Warn(message.Add(": it does not wait"));
  } else if (Unsigned16Value(pause.value) != pause.value) {
    message.Add(static_cast<long>(pause.value)).Add(" is taken as ").Add(Unsigned16Value(pause.value));
    Warn(message.Add(": it waits that many milliseconds"));
  }
}

void CheckOpen(std::string_view, std::string_view) { g_walk.output_open = true; }

// One line for the output file or the printer: marks, or a variable name.
void CheckLine(const char* command, std::string_view argument, bool needs_file) {
  interpreter::LineParts line = interpreter::LineArguments(argument);
  if (line.kind == interpreter::LineParts::kOneMark) {
    Message message;
    message.Add(command).Add(" ").Quote(argument).Add(" holds a \"")
        .Add(FindFirst(argument, '<') != 0 ? "<" : ">").Add("\" without its \"")
        .Add(FindFirst(argument, '<') != 0 ? ">" : "<").Add("\": nothing is written");
    Warn(message);
    return;
  }
  if (needs_file && !g_walk.output_open) {
    Message message;
    Warn(message.Add(command).Add(" before any ~OPEN: the run ends with a runtime error (file not open)"));
    return;
  }
  if (line.kind == interpreter::LineParts::kVariable && interpreter::ResolveVariable(line.name) == nullptr) {
    WarnNoVariable(command, "", line.name, "nothing is written (text to write stands between \"<\" and \">\")");
  }
}

void CheckAppend(std::string_view, std::string_view argument) { CheckLine("~APPEND", argument, true); }

void CheckPrint(std::string_view, std::string_view argument) { CheckLine("~PRINT", argument, false); }

struct CommandCheck {
  interpreter::Action action;
  void (*check)(std::string_view token, std::string_view argument);
};

// clang-format off
constexpr CommandCheck kChecks[] = {
  {interpreter::RunCommand,     CheckRun},
  {interpreter::DoCommand,      CheckDo},
  {interpreter::CallCommand,    CheckCall},
  {interpreter::SetCommand,     CheckSet},
  {interpreter::IfNotCommand,   CheckIfNot},
  {interpreter::IfCommand,      CheckIf},
  {interpreter::GetCommand,     CheckGet},
  {interpreter::UseCommand,     CheckUse},
  {interpreter::XyCommand,      CheckXy},
  {interpreter::AsciiCommand,   CheckAscii},
  {interpreter::ColorCommand,   CheckColor},
  {interpreter::BcolorCommand,  CheckBcolor},
  {interpreter::BackCommand,    CheckBack},
  {interpreter::CenterCommand,  CheckCenter},
  {interpreter::SoundCommand,   CheckSound},
  {interpreter::PauseCommand,   CheckPause},
  {interpreter::OpenCommand,    CheckOpen},
  {interpreter::AppendCommand,  CheckAppend},
  {interpreter::PrintCommand,   CheckPrint},
};
// clang-format on

// Every entry that holds is checked, as the dispatcher runs every one; the ~IF
// reading of an ~IF NOT token names no variable by design and is passed over.
void CheckCommandToken(std::string_view token) {
  bool matched = false;
  bool if_not = false;
  for (const CommandEntry& entry : interpreter::kCommandTable) {
    if (!interpreter::EntryHolds(entry, token)) continue;
    matched = true;
    if (entry.action == interpreter::IfNotCommand) if_not = true;
    if (entry.action == interpreter::IfCommand && if_not) continue;
    std::string_view argument = entry.argument.kind == interpreter::Arg::kCut
                                    ? interpreter::CommandArgument(token, entry.argument.cut)
                                    : std::string_view{};
    for (const CommandCheck& check : kChecks) {
      if (check.action == entry.action) check.check(token, argument);
    }
  }
  if (!matched) DiagnoseUnknown(token);
}

uint32_t CountFrom(const interpreter::ScannedToken& token) { return token.last - token.first + 1u; }

}  // namespace

void CheckLoadedScript(const LoadFacts& facts, WarningSink sink) {
  using interpreter::ScriptBuffer;
  using interpreter::ScriptLength;
  g_walk = Walk{sink, 1, false};
  BoundedString<255> token;
  uint16_t position = 1;
  while (position <= ScriptLength) {
    interpreter::ScannedToken scanned = interpreter::ScanToken(ScriptBuffer, ScriptLength, position);
    uint8_t first = ScriptBuffer[position - 1];
    g_walk.position = position;
    if (first == '#' || first == '^') {
      // A line feed alone moves down a row but not back to column 1.
      for (uint32_t at = position + 1u; at <= scanned.last; ++at) {
        if (ScriptBuffer[at - 1] == 10 && ScriptBuffer[at - 2] != 13) {
          g_walk.position = at;
          Message message;
          Warn(message.Add("line feed without carriage return in literal text: the next line starts below the end "
                           "of this one, not at column 1 (save the script with CR LF line ends)"));
          g_walk.position = position;
          break;
        }
      }
      if (!scanned.closed) {
        Message message;
        message.Add("literal text opened by ").Quote(std::string_view(reinterpret_cast<const char*>(&first), 1))
            .Add(" is never closed: everything after it to the end is shown");
        Warn(message);
      }
    } else if (first == '~') {
      if (!scanned.closed) {
        Message message;
        Warn(message.Add("command token is never closed (no second \"~\" before the end): it does nothing"));
      } else {
        interpreter::MakeToken(ScriptBuffer, scanned, token);
        if (CountFrom(scanned) > kTokenLimit) {
          Message message;
          message.Add("command token of ").Add(static_cast<long>(CountFrom(scanned)))
              .Add(" characters is cut to its first 255: its closing \"~\" and the rest are lost");
          Warn(message);
        }
        CheckCommandToken(token);
      }
    }
    position = static_cast<uint16_t>(scanned.last + 1);
    if (scanned.last >= ScriptLength) break;
  }
  if (!facts.fits) {
    g_walk.position = static_cast<uint32_t>(ScriptLength) + 1;
    Message message;
    message.Add("the script is ").Add(facts.file_size).Add(" bytes, over the ")
        .Add(static_cast<long>(interpreter::kScriptCapacity)).Add(" that veltrax loads: it refuses to run it");
    Warn(message);
  } else if (facts.file_size > static_cast<long>(ScriptLength) + 1) {
    g_walk.position = static_cast<uint32_t>(ScriptLength) + 1;
    Message message;
    message.Add("a Ctrl-Z ends the script here: the ").Add(facts.file_size - ScriptLength - 1)
        .Add(" bytes after it are never loaded");
    Warn(message);
  }
}

}  // namespace checker
