#include "AudioStreamReader.h"

bool AudioStreamReader::takeLoop(int* loops) {
  const int l = *loops;
  if (l == 0 || l == 1) {
    *loops = 0;
    return false;
  }
  // A negative count repeats for ever; it is left alone so it can never
  // count down through the integer range.
  if (l > 1) *loops = l - 1;
  return true;
}
