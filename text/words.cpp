// Words are runs of bytes above 32, as a command line has always been split.
#include "text/words.h"

#include "text/bounded_string.h"

int SplitWords(std::string_view text, char* storage, char** words, int capacity) {
  int count = 0;
  size_t used = 0;
  size_t i = 0;
  while (i < text.size() && count < capacity) {
    while (i < text.size() && ByteAt(text, i) <= 32) ++i;
    if (i == text.size()) break;
    words[count++] = storage + used;
    while (i < text.size() && ByteAt(text, i) > 32) storage[used++] = text[i++];
    storage[used++] = '\0';
  }
  return count;
}

void SplitStartedWords(const char* argument_zero, std::string_view tail, StartedWords* out) {
  constexpr int kMostWords = static_cast<int>(sizeof out->argv / sizeof out->argv[0]) - 2;
  out->argv[0] = const_cast<char*>(argument_zero);
  out->count = 1 + SplitWords(tail.substr(0, kTailLimit), out->storage, out->argv + 1, kMostWords);
  out->argv[out->count] = nullptr;
}
