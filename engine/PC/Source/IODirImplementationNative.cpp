#include "IODirImplementationNative.h"

#include <string>
#include <vector>

#include "IOFile.h"
#include "PlatformFile.h"

IODirImplementationNative* IODirImplementationNative::openFolder(const KivWString& path) {
  if (!Platform::isFolder(KivWStringToChar(toNativePath(path)).c_str())) return nullptr;
  return new IODirImplementationNative(path);
}

void IODirImplementationNative::close() { m_valid = false; }

bool IODirImplementationNative::list(const KivWString& path, KivList<KivWString>& files,
                                     KivList<KivWString>* folders, uint32_t flags) {
  std::vector<Platform::FolderEntry> entries;
  if (!m_valid || !Platform::listFolder(KivWStringToChar(toNativePath(m_path)).c_str(), entries)) return true;
  for (const Platform::FolderEntry& e : entries) {
    if (e.name.empty() || e.name[0] == '.') continue;
    const KivWString entry = path + "/" + e.name.c_str();
    if (folders && e.isFolder) folders->pushBack(entry);
    if ((e.isFolder && (flags & IODIR_LIST_FOLDERS)) || (!e.isFolder && (flags & IODIR_LIST_FILES)))
      files.pushBack(entry);
  }
  return true;
}

IODirImplementation* IODirImplementationNative::open(const KivWString& path) { return openFolder(path); }

IODirImplementation* IODirImplementation::openNative(const KivWString& path) {
  return IODirImplementationNative::openFolder(path);
}
