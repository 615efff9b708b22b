// The diagnosis of tokens that match no command: the entry whose command word
// the token's head spells best, or the nearest word, and what to write instead.
#include "checker/near_miss.h"

#include "checker/message.h"
#include "checker/walk.h"
#include "language/command_table.h"
#include "language/tokens.h"
#include "text/bounded_string.h"

namespace checker {
namespace {

using language::CommandEntry;

uint8_t Fold(uint8_t byte) { return UpperCaseLetter(byte); }

language::Token Folded(std::string_view text) { return UpperCased<language::Token::kCapacity>(text); }

// A written form without its closing "~" or blank: the command word.
std::string_view CommandWord(std::string_view form) {
  while (!form.empty() && (form.back() == '~' || form.back() == ' ')) form.remove_suffix(1);
  return form;
}

// The command word of an entry, in capitals.
std::string_view Keyword(const CommandEntry& entry) { return CommandWord(entry.forms[0].View()); }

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
    if (*form == '\0') break;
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
    if (*form != '\0') ++count;
  }
  for (int i = 0; i < count; ++i) {
    if (i > 0) message.Add(i + 1 == count ? " or " : ", ");
    message.Quote(entry.forms[i].View());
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
  language::Token word = Folded(token.substr(start, end - start));
  const CommandEntry* nearest = nullptr;
  size_t best = 99;
  for (const CommandEntry& entry : language::kCommandTable) {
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
    message.Add(" (unknown word ").Quote(word).Add("): did you mean ").Add(nearest->name.View()).Add("?");
  } else {
    message.Add(" (unknown word ").Quote(word).Add("): it does nothing");
  }
  Warn(Rule::kUnknownCommand, message);
}

}  // namespace

void DiagnoseUnknown(std::string_view token) {
  Message message;
  message.Quote(token).Add(" is no command");
  if (token == "~~") {
    Warn(Rule::kUnknownCommand, message.Add(": two \"~\" in a row do nothing"));
    return;
  }
  // The entry whose command word the token's head spells best.
  const CommandEntry* meant = nullptr;
  size_t head = 0;
  size_t longest = 0;
  for (const CommandEntry& entry : language::kCommandTable) {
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

  language::Token suggestion(form_word);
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
      message.Add(reasons > 0 ? ", " : "").Add("no argument): ").Add(meant->name.View()).Add(" is written ");
      AddForms(message, *meant);
      Warn(Rule::kUnknownCommand, message.Add(" followed by its argument"));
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
    message.Add("; ").Add(meant->name.View()).Add(" is written ");
    AddForms(message, *meant);
  }
  Warn(Rule::kUnknownCommand, message);
}

}  // namespace checker
