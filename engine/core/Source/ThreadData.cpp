#include "ThreadData.h"

#include <cstdint>

#include "KivAssert.h"

namespace {

struct Entry {
  uint8_t inUse;
  unsigned value;
};

// The table lives in static storage: the allocator reads it on every
// allocation, including those made while the table itself would be created.
Entry g_table[1];
bool g_tableExists = false;
unsigned g_dummy = 0;

bool ensureEntry() {
  g_tableExists = true;
  if (!g_table[0].inUse) {
    g_table[0].inUse = 1;
    g_table[0].value = 0;
  }
  return true;
}

}  // namespace

bool ThreadData::isSet(unsigned index) { return g_tableExists && index == 0 && g_table[0].inUse; }

void ThreadData::create(unsigned index) {
  if (index != 0) {
    KIV_ASSERT(false, "Cannot access thread data of that index");
    return;
  }
  ensureEntry();
}

unsigned& ThreadData::get(unsigned index) {
  if (index != 0) {
    KIV_ASSERT(false, "Cannot access thread data of that index");
    return g_dummy;
  }
  if (!ensureEntry()) {
    KIV_ASSERT(false, "Failed to create thread specific data!");
    return g_dummy;
  }
  return g_table[0].value;
}

void ThreadData::set(unsigned index, unsigned value) { get(index) = value; }

unsigned ThreadData::getOrDefault(unsigned index, unsigned defaultValue) {
  if (isSet(index)) return g_table[0].value;
  set(index, defaultValue);
  return defaultValue;
}
