// Files and folders of the operating system, on UTF-8 paths with "/" as the
// separator. Every call is safe on any thread; none keeps state of its own.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

// Where File::seek counts from.
enum SeekOrigin : int { SEEK_FROM_START, SEEK_FROM_END, SEEK_FROM_CURRENT };

// An open file: a buffered stream with 64-bit positions. Owned by one thread
// at a time. Every call on a closed file answers 0 / false / -1.
class File {
 public:
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Bytes actually transferred.
  size_t read(void* buffer, size_t size);
  size_t write(const void* buffer, size_t size);
  // False when the position cannot be reached.
  bool seek(int64_t offset, SeekOrigin origin);
  // The position; -1 on failure.
  int64_t tell();
  // True once a read has met the end (and on a closed file).
  bool eof();
  // Flushes and releases the file; the destructor does the same.
  void close();

 private:
  friend std::unique_ptr<File> openFile(const char* path, const char* mode);
  explicit File(FILE* stream) : m_stream(stream) {}

  FILE* m_stream;
};

// Opens a UTF-8 path with an fopen mode ("rb", "wb", "r+b"); null on failure
// or when the path names anything but a regular file (a folder, a FIFO, a
// device, a socket). The open never waits on the file, and the descriptor is
// closed on exec.
std::unique_ptr<File> openFile(const char* path, const char* mode);
// The size of a regular file; false when the path does not name one.
bool fileSize(const char* path, uint64_t& size);
// rename(); true on success. An existing target is replaced.
bool renameFile(const char* from, const char* to);

struct FolderEntry {
  std::string name;
  bool isFolder;  // a symbolic link never counts as a folder
};
// The names in a folder ("." and ".." left out), sorted bytewise so that
// listings are the same on every file system. False when the folder cannot be
// read.
bool listFolder(const char* path, std::vector<FolderEntry>& entries);
// True when the path names a folder that can be opened for listing.
bool isFolder(const char* path);
// True when the path names a folder in which files can be made.
bool isWritableFolder(const char* path);

// Results of the folder-tree calls. The numbers are part of the contract:
// callers and logs compare them as plain integers.
enum FolderResult : int {
  FOLDER_OK = 0,
  FOLDER_FILE_NOT_FOUND = 2,
  FOLDER_PATH_NOT_FOUND = 3,
  FOLDER_ACCESS_DENIED = 5,
  FOLDER_FILE_EXISTS = 80,
  FOLDER_BAD_PATHNAME = 161,
  FOLDER_ALREADY_EXISTS = 183,
  FOLDER_NAME_TOO_LONG = 206,
};
// Creates the folder and every missing parent, level by level (mode 0755).
// FOLDER_ALREADY_EXISTS when the folder was there already; FOLDER_FILE_EXISTS
// when a file has the folder's name, FOLDER_PATH_NOT_FOUND when a file stands
// in place of a parent; FOLDER_BAD_PATHNAME for an empty path.
int createFolderTree(const char* path);
// Deletes a folder tree (or one file) that lies inside `root` (or is `root`):
// depth first, never following a symbolic link (a link is removed, not its
// target). Refuses an empty path, "/", an empty root or "/" as the root, and
// any path outside the root (after resolving "..", links of the parents and
// the root itself) with FOLDER_ACCESS_DENIED; FOLDER_FILE_NOT_FOUND when
// nothing is there.
int deleteFolderTree(const char* path, const char* root);

}  // namespace Platform
