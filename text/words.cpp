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
