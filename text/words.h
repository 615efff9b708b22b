// Splitting a command text into the words a started program receives.
#pragma once

#include <string_view>

// Splits `text` at bytes of 32 or less into at most `capacity` NUL-terminated
// words stored in `storage` (text.size() * 2 + 2 bytes); returns the count.
int SplitWords(std::string_view text, char* storage, char** words, int capacity);
