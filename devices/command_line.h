// The words of the command line and the clock.
#pragma once

#include <cstdint>

#include "text/bounded_string.h"

namespace platform {

// Takes the command line; words are separated by runs of bytes of 32 or less,
// within an argument as well as between arguments.
void SetCommandLine(int argc, char** argv);

// Writes `version` or `help` to standard output when the only argument is
// --version or --help, as every Linux program answers them; true when it did.
bool AnswerInformationOption(int argc, char** argv, const char* version, const char* help);

int ArgumentCount();
// Word `index`, counted from 1; a missing one is empty.
BoundedString<255> Argument(int index);

struct Date {
  int year;  // four digits
  int month;
  int day;
};
struct Time {
  int hour;  // 0-23
  int minute;
  int second;
};

// Reads the time zone now: the C library keeps it on the heap, so this is done
// at start-up, and the date and the time then need no allocation.
void PrepareClock();

Date GetCurrentDate();
Time GetCurrentTime();

}  // namespace platform
