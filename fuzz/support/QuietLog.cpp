// Every fuzz target starts with quiet sinks: damaged input is logged by
// design, and at fuzzing speed the lines would fill the disk, not show faults.
#include "PlatformOutput.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Platform::setDebugSink([](const char*, void*) {}, nullptr);
  Platform::setStdoutSink([](const char*, void*) {}, nullptr);
  Platform::setMessageBoxSink([](int, const char*, const char*, void*) {}, nullptr);
  return 0;
}
