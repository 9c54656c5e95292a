#include "board/clock.h"

#include <sys/time.h>
#include <ctime>

double wallClockDays() {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  struct tm local;
  time_t seconds = tv.tv_sec;
  localtime_r(&seconds, &local);
  const double localSeconds = (double)tv.tv_sec + (double)local.tm_gmtoff;
  const double milliseconds = (double)(tv.tv_usec / 1000);
  return (localSeconds + milliseconds / 1000.0) / 86400.0;
}
