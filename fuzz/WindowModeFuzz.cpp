// The "windowmode" file on arbitrary bytes: read beside a program path as
// the shell does at start-up, and the rule on the bytes themselves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "MainLoop.h"
#include "ScratchFolder.h"
#include "ShellRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  writeScratchFile("windowmode", data, size);
  const bool fromFile = readWindowMode(scratchFolder() + "Brindlemoor");
  if (fromFile != ShellRules::fullScreenFromWindowMode(data, size)) std::abort();
  return 0;
}
