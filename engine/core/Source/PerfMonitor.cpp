/*
 * Closes a measuring period over the shared record map: roll() folds each record's counters into
 * its totals and starts them again from zero.
 */
#include "PerfMonitor.h"

#include "SingletonSlot.h"

namespace {
using Records = KivMap<PerfMonitorData*, unsigned int>;
SingletonSlot<Records> s_records;
uint32_t s_rolls = 0;
}  // namespace

void PerfMonitor::roll() {
  ++s_rolls;
  Records* records = s_records.get(Memory::HEAP_CURRENT);
  for (auto* n = records->first(); n; n = records->next(n)) {
    PerfMonitorData* record = n->value;
    // A key may be present with a null record, which is passed over.
    if (!record) continue;
    record->frameValues[0] = record->frameValues[1] = 0;
    for (int i = 0; i < PerfMonitorData::kCounters; ++i) {
      // Add before clearing: a counter of 5 on a total of 20 leaves 25 and 0.
      record->totals[i] += record->counters[i];
      record->counters[i] = 0;
    }
  }
}

void PerfMonitor::deleteInstance() { s_records.destroyReachable(); }

KivMap<PerfMonitorData*, unsigned int>* PerfMonitor::records() { return s_records.existing(); }

uint32_t PerfMonitor::rollCount() { return s_rolls; }
