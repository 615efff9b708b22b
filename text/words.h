// Splitting a command text into the words a started program receives.
#pragma once

#include <cstddef>
#include <string_view>

// The characters of a command tail a started program receives, as the system always cut it.
inline constexpr size_t kTailLimit = 126;

// Splits `text` at bytes of 32 or less into at most `capacity` NUL-terminated
// words stored in `storage` (text.size() * 2 + 2 bytes); returns the count.
int SplitWords(std::string_view text, char* storage, char** words, int capacity);

// The words a started program receives: its name, then the words of its
// command tail cut to kTailLimit characters, the list ended by a null.
struct StartedWords {
  char storage[kTailLimit * 2 + 2];
  char* argv[kTailLimit / 2 + 4];
  int count;  // the name included
};
void SplitStartedWords(const char* argument_zero, std::string_view tail, StartedWords* out);
