// The back end of an IODir: a folder inside a mounted archive (EFSDir) or a
// native folder (IODirImplementationNative). Main thread.
#pragma once
#include <cstdint>
#include <string>

#include "KivList.h"
#include "KivWString.h"

// Flags of list(): folders, ordinary files.
enum : uint32_t { IODIR_LIST_FOLDERS = 1, IODIR_LIST_FILES = 2 };

class IODirImplementation {
 public:
  virtual ~IODirImplementation() = default;
  virtual void close() = 0;
  // Appends path + "/" + name for each entry (names beginning with "." left
  // out): folders to `folders` when given, and to `files` as the flags say.
  virtual bool list(const KivWString& path, KivList<KivWString>& files, KivList<KivWString>* folders,
                    uint32_t flags) = 0;
  // A new back end of the same kind on `path`, or null.
  virtual IODirImplementation* open(const KivWString& path) = 0;

  // A native folder (defined by the platform's back end) at a native path
  // (UTF-8, "/" as the separator); null when the folder cannot be opened.
  static IODirImplementation* openNative(const std::string& path);
};
