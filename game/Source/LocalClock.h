// The local time of day that the stopwatch shows outside a hard game, behind
// a replaceable function so that tests set the hour. The default reads the
// system's local time. Main thread only.
#pragma once

struct LocalClock {
  // Hour 0..23 and minute 0..59.
  using Now = void (*)(int* hour, int* minute);

  // Returns the previous function; null restores the system's.
  static Now setNow(Now now);
  static void now(int* hour, int* minute);
};
