/*
 * Lists one folder on disk for the engine's directory layer. The folder read is m_path, while the
 * names handed out are built on the path the caller passes to list.
 */
#include "IODirImplementationNative.h"

#include <string>
#include <vector>

#include "IOFile.h"
#include "PlatformFile.h"

IODirImplementationNative* IODirImplementationNative::openFolder(const std::string& path) {
  if (!Platform::isFolder(path.c_str())) return nullptr;
  return new IODirImplementationNative(path);
}

void IODirImplementationNative::close() { m_valid = false; }

bool IODirImplementationNative::list(const KivWString& path, KivList<KivWString>& files,
                                     KivList<KivWString>* folders, uint32_t flags) {
  std::vector<Platform::FolderEntry> entries;
  // A closed or unreadable folder also answers true and adds nothing to the lists.
  if (!m_valid || !Platform::listFolder(m_path.c_str(), entries)) return true;
  for (const Platform::FolderEntry& e : entries) {
    // Leaves out "." and ".." along with other dot names.
    if (e.name.empty() || e.name[0] == '.') continue;
    const KivWString entry = path + "/" + e.name.c_str();
    // The folders list ignores the flags, so with IODIR_LIST_FOLDERS set a folder lands in both
    // lists.
    if (folders && e.isFolder) folders->pushBack(entry);
    if ((e.isFolder && (flags & IODIR_LIST_FOLDERS)) || (!e.isFolder && (flags & IODIR_LIST_FILES)))
      files.pushBack(entry);
  }
  return true;
}

IODirImplementation* IODirImplementationNative::open(const KivWString& path) {
  return openFolder(toNativeUtf8(path));
}

IODirImplementation* IODirImplementation::openNative(const std::string& path) {
  return IODirImplementationNative::openFolder(path);
}
