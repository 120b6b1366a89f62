// The clocks.
#include "door/base/clock.h"

#include <time.h>

double MonotonicSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double SecondsNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  time_t seconds = ts.tv_sec;
  localtime_r(&seconds, &local);
  // The division drops what is left over instead of rounding: 129,999,999 ns gives 12 hundredths,
  // so the result ends in .12 and never runs ahead of the clock.
  long hundredths = ts.tv_nsec / 10000000L;
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         static_cast<double>(hundredths) / 100.0;
}
