// The thread-data table: one entry (index 0) shared by every thread, holding
// the allocator's current heap. Written at start-up on the main thread.
#pragma once

class ThreadData {
 public:
  // True when the table exists, index is 0 and entry 0 is in use.
  static bool isSet(unsigned index);
  // Marks entry 0 in use with value 0 unless it already is; any other index
  // raises "Cannot access thread data of that index".
  static void create(unsigned index);
  // The value of entry 0, created first when needed.
  static unsigned& get(unsigned index);
  static void set(unsigned index, unsigned value);
  // The value when in use; otherwise stores defaultValue and returns it.
  static unsigned getOrDefault(unsigned index, unsigned defaultValue);
};
