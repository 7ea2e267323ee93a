// The engine's file handle. Reading asks the mounted archives first, then the
// native file system; relative names resolve against the data root. Paths use
// "/" as the separator ("\" in data is turned into "/"); a name beginning with
// "/" or holding ":" counts as absolute. Main thread, except that a thread may
// read through an IOFile of its own (archive reads serialise on the mount).
#pragma once
#include <cstdint>
#include <string>

#include "KivWString.h"

class IOFileImplementation;
struct ResolvedPath;

class IOFile {
 public:
  IOFile() = default;
  virtual ~IOFile();
  IOFile(const IOFile&) = delete;
  IOFile& operator=(const IOFile&) = delete;

  // Mode 0 reads (archives first), 1 creates or truncates, 2 reads and updates
  // an existing file; modes 1 and 2 never reach an archive. Releases what was
  // open before. True when the file is now open.
  bool open(const KivWString& name, uint8_t mode);
  // Runs the back end's close once; a file whose open failed (or that was
  // never opened) does nothing.
  void close();
  // Close when open, then delete the back end.
  void release();

  // Each raises "File is not open" when the file is not open (or was closed)
  // and answers 0 / false.
  uint32_t read(uint32_t size, void* buffer);
  uint32_t write(uint32_t size, const void* buffer);
  uint32_t writeByte(uint8_t value);
  uint32_t writeShort(uint16_t value);
  bool seek(uint8_t origin, int32_t offset);
  bool eof();
  // 64-bit positioning and size (archives over 2 GiB).
  bool seekAbsolute(uint64_t position);
  uint64_t size64();

  bool isOpen() const { return m_open && !m_closed; }
  const KivWString& name() const { return m_name; }
  IOFileImplementation* implementation() const { return m_pIO; }

  // The whole file (archives first) in a buffer of the engine allocator that
  // the caller releases with Memory::free; null when nothing was found.
  // `size` is meaningful only with a non-null result.
  static void* loadFile(const KivWString& path, uint32_t& size);
  // Renames a native file (both names resolved as a read resolves them); an
  // archived or missing file is left alone. Reports nothing: callers look for
  // the new name.
  static void renameFile(const KivWString& from, const KivWString& to);
  // Replaces a native file whole (path as a write opens it): a temporary file
  // beside it, synced, then renamed over it; see Platform::replaceFile. False
  // with the failed step in `reason` when the content could not be put in
  // place; the old file is then untouched unless the failure came after the
  // rename.
  static bool replaceNativeFile(const KivWString& path, const void* data, uint32_t size, std::string& reason);
  // True when the path contains ".vert" or ".frag" (case-sensitive).
  static bool isShaderSourcePath(const KivWString& path);
  static bool isShaderSourcePath(const std::string& utf8);

 private:
  // open() of a name already resolved for the mode.
  bool open(const ResolvedPath& path, uint8_t mode);
  bool checkUsable() const;

  IOFileImplementation* m_pIO = nullptr;
  uint8_t m_open = 0;
  uint8_t m_closed = 0;
  KivWString m_name;
};

// The text after the last "." of the last path component; "" when a "/" comes
// first, when there is no ".", or when the only "." is the first character.
KivWString getFileExtension(const KivWString& path);
// The path with every "\" turned into "/".
KivWString toNativePath(const KivWString& path);
// The same in UTF-8, the form the native calls take.
std::string toNativeUtf8(const KivWString& path);
// True when `path` begins with `prefix` (case-sensitive); an empty prefix
// (a root not set) never counts.
bool pathBeginsWith(const KivWString& path, const KivWString& prefix);
// True when a name is used as it is rather than under the data root: it
// begins with "/" or contains ":".
bool isAbsolutePath(const KivWString& path);
