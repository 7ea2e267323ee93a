#include "PlatformReplaceFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <atomic>

namespace Platform {

namespace {

std::atomic<const ReplaceFaultPlan*> g_plan{nullptr};

// True when the plan fails this step (after ending the process, when it says
// so); errno is then EIO.
bool faultAt(ReplaceStep step) {
  const ReplaceFaultPlan* plan = g_plan.load();
  if (!plan || plan->step != step) return false;
  if (plan->exitProcess) _exit(plan->exitCode);
  errno = EIO;
  return true;
}

std::string failure(const char* what) {
  const int error = errno;
  std::string text = what;
  text += ": ";
  text += strerror(error);
  return text;
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Writes every byte through the stream, counting them; the plan can cut the
// write after a given number of bytes.
bool writeAll(FILE* file, const unsigned char* data, size_t size, size_t& written) {
  written = 0;
  const ReplaceFaultPlan* plan = g_plan.load();
  const bool cut = plan && plan->step == ReplaceStep::Write && plan->afterBytes < size;
  const size_t limit = cut ? plan->afterBytes : size;
  while (written < limit) {
    const size_t n = fwrite(data + written, 1, limit - written, file);
    written += n;
    if (n == 0 || ferror(file)) return false;
  }
  if (cut) {
    // The bytes before the cut reach the file, as a real short write's would.
    fflush(file);
    if (plan->exitProcess) _exit(plan->exitCode);
    errno = EIO;
    return false;
  }
  return true;
}

}  // namespace

const ReplaceFaultPlan* setReplaceFaultPlan(const ReplaceFaultPlan* plan) { return g_plan.exchange(plan); }

bool replaceFile(const char* path, const void* data, size_t size, std::string& reason) {
  reason.clear();
  if (!path || !*path || (!data && size)) {
    reason = "no file name";
    return false;
  }
  const std::string target = path;
  const std::string temporary = target + ".tmp";
  // A temporary file left by a crash (or anything planted under its name) is
  // removed first, so the write never goes through a link.
  unlink(temporary.c_str());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    reason = failure("cannot create the temporary file");
    return false;
  }
  FILE* file = fdopen(fd, "wb");
  if (!file) {
    reason = failure("cannot create the temporary file");
    close(fd);
    unlink(temporary.c_str());
    return false;
  }
  bool ok = true;
  size_t written = 0;
  if (!writeAll(file, static_cast<const unsigned char*>(data), size, written)) {
    reason = failure(
        ("short write after " + std::to_string(written) + " of " + std::to_string(size) + " bytes").c_str());
    ok = false;
  } else if (faultAt(ReplaceStep::Flush) || fflush(file) != 0) {
    reason = failure("flush failed");
    ok = false;
  } else if (faultAt(ReplaceStep::Sync) || fsync(fileno(file)) != 0) {
    reason = failure("fsync failed");
    ok = false;
  }
  if (ok) {
    const bool closeFault = faultAt(ReplaceStep::Close);
    const int closed = fclose(file);
    file = nullptr;
    if (closeFault || closed != 0) {
      reason = failure("close failed");
      ok = false;
    }
  }
  if (file) fclose(file);
  if (ok && (faultAt(ReplaceStep::Rename) || rename(temporary.c_str(), target.c_str()) != 0)) {
    reason = failure("rename failed");
    ok = false;
  }
  if (!ok) {
    const int error = errno;
    unlink(temporary.c_str());
    errno = error;
    return false;
  }
  // The new content stands from here on; a failed folder sync only means the
  // rename might not survive a power cut.
  const int folder = open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool folderFault = folder >= 0 && faultAt(ReplaceStep::FolderSync);
  if (folder < 0 || folderFault || fsync(folder) != 0) {
    reason = failure("fsync of the folder failed");
    if (folder >= 0) close(folder);
    return false;
  }
  close(folder);
  return true;
}

}  // namespace Platform
