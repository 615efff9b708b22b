// The local date and time of the C library, read into the fields scripts show.
#include "devices/local_time.h"

#include <time.h>

namespace local_time {
namespace {

struct tm LocalNow() {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  return local;
}

}  // namespace

void PrepareClock() { tzset(); }

Date GetCurrentDate() {
  struct tm local = LocalNow();
  return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

Time GetCurrentTime() {
  struct tm local = LocalNow();
  return Time{local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace local_time
