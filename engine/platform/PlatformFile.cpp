/*
 * Wraps stdio streams and POSIX folder calls, reporting failure through return values. openFile
 * hands out a File that owns its stream and accepts regular files only. The folder functions list,
 * test, create and delete trees; creating and deleting translate errno into FOLDER_ codes through
 * folderError, and deletion is confined to a root folder given by the caller.
 */
#include "PlatformFile.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace Platform {

File::~File() { close(); }

size_t File::read(void* buffer, size_t size) {
  return m_stream && size ? fread(buffer, 1, size, m_stream) : 0;
}

size_t File::write(const void* buffer, size_t size) {
  return m_stream && size ? fwrite(buffer, 1, size, m_stream) : 0;
}

bool File::seek(int64_t offset, SeekOrigin origin) {
  // Indexed by the origin value, so the entries must keep the order of SeekOrigin: start, end,
  // current.
  static const int kOrigins[3] = {SEEK_SET, SEEK_END, SEEK_CUR};
  return m_stream && origin >= SEEK_FROM_START && origin <= SEEK_FROM_CURRENT &&
         fseeko(m_stream, off_t(offset), kOrigins[origin]) == 0;
}

int64_t File::tell() { return m_stream ? int64_t(ftello(m_stream)) : -1; }

bool File::eof() { return !m_stream || feof(m_stream) != 0; }

void File::close() {
  if (m_stream) fclose(m_stream);
  m_stream = nullptr;
}

namespace {

// The open() flags of an fopen mode ("r", "wb", "a+", ...).
int openFlags(const char* mode) {
  // Just the first letter and a '+' anywhere count, so "r+b" and "rb+" both give O_RDWR; another
  // first letter gives -1, which openFile turns into null.
  const bool plus = std::strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'r':
      return plus ? O_RDWR : O_RDONLY;
    case 'w':
      return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a':
      return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default:
      return -1;
  }
}

}  // namespace

std::unique_ptr<File> openFile(const char* path, const char* mode) {
  if (!path || !*path || !mode) return nullptr;
  const int flags = openFlags(mode);
  if (flags < 0) return nullptr;
  // Non-blocking, so that a FIFO or a device in place of a file cannot stop
  // the program inside open(); only regular files are streams to read.
  const int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  // The check runs on the open descriptor, not the path, so it describes the very file that will
  // be read. O_NONBLOCK was needed for the open alone and is cleared again here.
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  FILE* file = fdopen(fd, mode);
  if (!file) {
    ::close(fd);
    return nullptr;
  }
  File* opened = new (std::nothrow) File(file);
  // The stream owns the descriptor once fdopen succeeds, so fclose releases both.
  if (!opened) fclose(file);
  return std::unique_ptr<File>(opened);
}

bool fileSize(const char* path, uint64_t& size) {
  // stat follows links, so a link to a regular file reports its target's size. On failure the
  // caller's size is left unchanged.
  struct stat info;
  if (!path || stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  size = uint64_t(info.st_size);
  return true;
}

bool renameFile(const char* from, const char* to) { return from && to && rename(from, to) == 0; }

bool listFolder(const char* path, std::vector<FolderEntry>& entries) {
  entries.clear();
  DIR* dir = opendir(path && *path ? path : ".");
  if (!dir) return false;
  const int dirFd = dirfd(dir);
  while (struct dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool folder = entry->d_type == DT_DIR;
    // Some file systems do not fill in d_type, so the entry is looked up instead. Links are not
    // followed, which matches d_type: a link to a folder is listed as a non-folder either way.
    if (entry->d_type == DT_UNKNOWN) {
      struct stat info;
      folder = fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
    }
    entries.push_back({name, folder});
  }
  closedir(dir);
  // readdir gives no particular order; sorting by byte value makes the listing repeatable.
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return true;
}

bool isFolder(const char* path) {
  struct stat info;
  // Listing a folder needs read permission and reaching its entries needs search permission, so
  // both are required.
  return path && *path && stat(path, &info) == 0 && S_ISDIR(info.st_mode) && access(path, R_OK | X_OK) == 0;
}

bool isWritableFolder(const char* path) {
  struct stat info;
  return path && *path && stat(path, &info) == 0 && S_ISDIR(info.st_mode) && access(path, W_OK | X_OK) == 0;
}

namespace {

int folderError(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return FOLDER_ACCESS_DENIED;
    case ENAMETOOLONG:
      return FOLDER_NAME_TOO_LONG;
    case ENOTDIR:
    case ENOENT:
    default:
      return FOLDER_PATH_NOT_FOUND;
  }
}

// The absolute, resolved form of a path whose last component may be missing
// or a link: the parent is resolved, the last name is kept as it is.
bool resolvedPath(const std::string& path, std::string& out) {
  // "/data/save/link/" is split into parent "/data/save" and last name "link", so a link is named
  // itself and not replaced by its target. A bare "link" gets the parent ".".
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const size_t slash = trimmed.rfind('/');
  std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : trimmed.substr(0, slash));
  std::string last = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
  // These are not names that can be kept, so the whole path is resolved instead.
  if (last == "." || last == "..") {
    parent = trimmed;
    last.clear();
  }
  char buffer[PATH_MAX];
  if (!realpath(parent.c_str(), buffer)) return false;
  out = buffer;
  if (!last.empty()) {
    if (out != "/") out += '/';
    out += last;
  }
  return true;
}

int removeEntry(const char* path, const struct stat*, int type, struct FTW*) {
  // FTW_DP marks a folder whose contents were already visited, so rmdir finds it empty. A nonzero
  // return stops nftw and becomes its result, which carries errno to folderError.
  const int result = type == FTW_DP ? rmdir(path) : unlink(path);
  return result == 0 ? 0 : errno;
}

}  // namespace

int createFolderTree(const char* path) {
  if (!path || !*path) return FOLDER_BAD_PATHNAME;
  const std::string full = path;
  if (full.size() >= PATH_MAX) return FOLDER_NAME_TOO_LONG;
  struct stat info;
  if (stat(path, &info) == 0) return S_ISDIR(info.st_mode) ? FOLDER_ALREADY_EXISTS : FOLDER_FILE_EXISTS;
  // Creates each level from the top: "/a/b" tries "/a" at index 2 and "/a/b" at the end. For
  // "a//b" the prefix "a/" is skipped because it ends in a slash.
  for (size_t at = 1; at <= full.size(); ++at) {
    if (at != full.size() && full[at] != '/') continue;
    const std::string level = full.substr(0, at);
    if (level.empty() || level.back() == '/') continue;
    if (mkdir(level.c_str(), 0755) == 0) continue;
    // A level that already exists as a folder, perhaps made by another process meanwhile, counts
    // as done.
    if (errno == EEXIST && stat(level.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
    if (errno == EEXIST) return FOLDER_PATH_NOT_FOUND;  // a file where a parent should be
    return folderError(errno);
  }
  return FOLDER_OK;
}

int deleteFolderTree(const char* path, const char* root) {
  if (!path || !*path || !root || !*root) return FOLDER_ACCESS_DENIED;
  std::string target, base;
  if (!resolvedPath(path, target)) return FOLDER_FILE_NOT_FOUND;
  char buffer[PATH_MAX];
  if (!realpath(root, buffer)) return FOLDER_ACCESS_DENIED;
  base = buffer;
  if (target == "/" || base == "/") return FOLDER_ACCESS_DENIED;
  // The added slash keeps siblings out: with root "/data/save", "/data/save2" is refused while
  // "/data/save/x" passes. The root itself may be deleted.
  if (target != base && target.compare(0, base.size() + 1, base + "/") != 0) return FOLDER_ACCESS_DENIED;
  struct stat info;
  if (lstat(target.c_str(), &info) != 0) return FOLDER_FILE_NOT_FOUND;
  // FTW_DEPTH visits contents before their folder; FTW_PHYS does not follow links, so a link is
  // unlinked and its target outside the tree stays.
  const int result = nftw(target.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
  return result == 0 ? FOLDER_OK : folderError(result);
}

}  // namespace Platform
