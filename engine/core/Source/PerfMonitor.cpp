#include "PerfMonitor.h"

namespace {
KivMap<PerfMonitorData*, unsigned int>* s_pRecords = nullptr;
uint32_t s_rolls = 0;
}  // namespace

void PerfMonitor::roll() {
  ++s_rolls;
  if (!s_pRecords) s_pRecords = new KivMap<PerfMonitorData*, unsigned int>();
  for (auto* n = s_pRecords->first(); n; n = s_pRecords->next(n)) {
    PerfMonitorData* record = n->value;
    if (!record) continue;
    record->frameValues[0] = record->frameValues[1] = 0;
    for (int i = 0; i < PerfMonitorData::kCounters; ++i) {
      record->totals[i] += record->counters[i];
      record->counters[i] = 0;
    }
  }
}

void PerfMonitor::deleteInstance() {
  delete s_pRecords;
  s_pRecords = nullptr;
}

KivMap<PerfMonitorData*, unsigned int>* PerfMonitor::records() { return s_pRecords; }

uint32_t PerfMonitor::rollCount() { return s_rolls; }
