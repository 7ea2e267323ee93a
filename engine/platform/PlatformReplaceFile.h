// Replacing a file whole so that no crash or full disk can leave it half
// written: the bytes go to "<path>.tmp" beside it (mode 0600), which is
// flushed, synced and closed, then renamed over the target, and the folder is
// synced so that the rename itself survives a power cut. Every step is
// checked. Any thread; no state of its own apart from the test fault plan.
#pragma once
#include <cstddef>
#include <string>

namespace Platform {

// Writes `size` bytes of `data` as the new content of `path` (UTF-8, "/"
// separators). True when every step succeeded. On false, `reason` says which
// step failed and why; a failure before the rename unlinks the temporary file
// and leaves the target as it was, a failure after it (the folder's sync)
// leaves the new content in place.
bool replaceFile(const char* path, const void* data, size_t size, std::string& reason);

// The steps of replaceFile, in order.
enum class ReplaceStep {
  Write,  // `afterBytes` bytes reach the file, then the write fails
  Flush,
  Sync,
  Close,
  Rename,
  FolderSync,
};

// A fault for tests: at the step (for Write, once `afterBytes` bytes have been
// written) the step fails with EIO, or the process ends at once with
// `_exit(exitCode)` when `exitProcess` is set.
struct ReplaceFaultPlan {
  ReplaceStep step = ReplaceStep::Write;
  size_t afterBytes = 0;
  bool exitProcess = false;
  int exitCode = 0;
};

// Installs a plan (the caller keeps it alive while installed; null: no
// faults) and returns the previous one.
const ReplaceFaultPlan* setReplaceFaultPlan(const ReplaceFaultPlan* plan);

}  // namespace Platform
