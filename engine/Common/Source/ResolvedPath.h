// A file or folder name resolved once, where IOFile and IODir are entered,
// then handed down to the archive and native back ends: the name as given
// (the resource id), its key in the mounted archives and the native path.
// Resolution reads the roots: main thread.
#pragma once
#include <cstdint>
#include <string>

#include "KivWString.h"

struct ResolvedPath {
  // How the name is used; each use resolves the native path its own way.
  enum Use : uint8_t {
    // Archives first; then natively under the data root, unless the name
    // begins with the data or cache root or is absolute.
    READ,
    // As READ, except that a name beginning with the save root is read as it
    // stands.
    LOAD,
    // The listing of an archived folder first; then the native folder under
    // the data root, unless the name begins with the data root or is absolute.
    FOLDER,
    // No archive; the native name as it stands (writes, folder trees).
    AS_GIVEN,
  };

  // The name as given.
  KivWString id;
  // The normalised name (data root taken off its front) that the archives
  // look up: the name's own for files, its listing file's for folders. Empty
  // when no archive is asked or the name is too long for one.
  std::string archiveKey;
  // UTF-8, "/" as the separator. Empty (as is the key) when the heap could
  // not hold the strings: nothing opens.
  std::string native;

  static ResolvedPath of(const KivWString& name, Use use);

  // The archive keys of a name already in UTF-8: of the file, and of the
  // listing of the folder. Empty when too long.
  static std::string fileKey(const std::string& name);
  static std::string folderKey(const std::string& name);
};
