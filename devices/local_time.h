// The local date and time, read without the heap once the time zone is known.
#pragma once

namespace local_time {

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

}  // namespace local_time
