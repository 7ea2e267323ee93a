#include "ResolvedPath.h"

#include <new>

#include "EFS.h"
#include "EFSDir.h"
#include "FileRoots.h"
#include "IOFile.h"

namespace {

std::string keyOf(const char* name) {
  std::string key;
  return EFS::normaliseName(name, key) ? key : std::string();
}

const char* stripped(const std::string& name) {
  return EFS::stripDataRoot(name.c_str(), fileDataRoot().utf8());
}

}  // namespace

std::string ResolvedPath::fileKey(const std::string& name) { return keyOf(stripped(name)); }

std::string ResolvedPath::folderKey(const std::string& name) {
  return keyOf(EFSDir::listingName(stripped(name)).c_str());
}

ResolvedPath ResolvedPath::of(const KivWString& name, Use use) {
  ResolvedPath path;
  path.id = name;
  // The strings come from the current heap; when it is out of memory (only a
  // test's reporter lets the allocator return), the name resolves to nothing
  // and opens fail as for a missing file.
  try {
    const KivWString slashed = toNativePath(name);
    path.native = KivWStringToChar(slashed).c_str();
    if (use == AS_GIVEN) return path;
    path.archiveKey = use == FOLDER ? folderKey(path.native) : fileKey(path.native);
    const FileRoot& data = fileDataRoot();
    bool asItStands = pathBeginsWith(slashed, data.path()) || isAbsolutePath(slashed);
    if (use != FOLDER) asItStands = asItStands || pathBeginsWith(slashed, fileCacheRoot().path());
    if (use == LOAD) asItStands = asItStands || pathBeginsWith(slashed, fileSaveRoot().path());
    if (!asItStands) path.native.insert(0, data.utf8());
  } catch (const std::bad_alloc&) {
    path.native.clear();
    path.archiveKey.clear();
  }
  return path;
}
