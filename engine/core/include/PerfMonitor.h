// Process-wide performance records by identifier, rolled once per frame by
// the console manager. Nothing in the engine adds a record; records belong to
// whoever adds them (the map frees only its nodes). Main thread only.
#pragma once
#include <cstdint>

#include "KivMap.h"

struct PerfMonitorData {
  static constexpr int kCounters = 21;  // the first 18 and the last 3 form two groups
  uint32_t counters[kCounters] = {};
  uint32_t totals[kCounters] = {};
  uint32_t frameValues[2] = {};
};

class PerfMonitor {
 public:
  // Roll counter + 1; creates the map when absent; then, for every record in
  // key order, clears the two per-frame values and adds each counter to its
  // total, setting the counter to 0.
  static void roll();
  // Deletes the map and forgets it.
  static void deleteInstance();
  // Null until the first roll.
  static KivMap<PerfMonitorData*, unsigned int>* records();
  static uint32_t rollCount();
};
