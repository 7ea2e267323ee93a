/*
 * Gives the hour and minute through a replaceable function pointer that is never null, since
 * setNow turns null into the system reader; a failed conversion there reads as 0:00.
 */
#include "LocalClock.h"

#include <ctime>

namespace {

void systemNow(int* hour, int* minute) {
  const std::time_t seconds = std::time(nullptr);
  const std::tm* local = std::localtime(&seconds);
  *hour = local ? local->tm_hour : 0;
  *minute = local ? local->tm_min : 0;
}

LocalClock::Now g_now = &systemNow;

}  // namespace

LocalClock::Now LocalClock::setNow(Now now) {
  Now previous = g_now;
  g_now = now ? now : &systemNow;
  return previous;
}

void LocalClock::now(int* hour, int* minute) { g_now(hour, minute); }
