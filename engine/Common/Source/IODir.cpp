#include "IODir.h"

#include "EFSDir.h"
#include "FileRoots.h"
#include "IODirImplementation.h"
#include "IOFile.h"
#include "PlatformFile.h"

IODir::~IODir() { close(); }

void IODir::close() {
  if (m_open && m_pImpl) {
    m_pImpl->close();
    delete m_pImpl;
    m_pImpl = nullptr;
  }
  m_open = 0;
}

void IODir::open(const KivWString& path) {
  close();
  const KivWString native = toNativePath(path);
  m_pImpl = EFSDir::create(native);
  if (m_pImpl) {
    m_path = path;
  } else {
    const KivWString full = pathBeginsWith(native, fileDataRoot()) || isAbsolutePath(native)
                                ? native
                                : toNativePath(fileDataRoot() + native);
    m_pImpl = IODirImplementation::openNative(full);
    if (m_pImpl) m_path = full;
  }
  m_open = m_pImpl != nullptr;
}

void IODir::openThrough(const IODir& parent, const KivWString& path) {
  close();
  m_pImpl = parent.m_pImpl ? parent.m_pImpl->open(path) : nullptr;
  m_open = m_pImpl != nullptr;
  if (m_open) m_path = path;
}

bool IODir::list(KivList<KivWString>& files, uint32_t flags, bool recursive) {
  if (!m_open || !m_pImpl) return false;
  KivList<KivWString> folders;
  m_pImpl->list(m_path, files, recursive ? &folders : nullptr, flags);
  for (const KivWString& folder : folders) {
    IODir child;
    child.openThrough(*this, folder);
    child.list(files, flags, true);
  }
  return true;
}

int IODir::createDirectoryTree(const KivWString& path) {
  return Platform::createFolderTree(KivWStringToChar(toNativePath(path)).c_str());
}

int IODir::deleteDirectoryTree(const KivWString& path) {
  return Platform::deleteFolderTree(KivWStringToChar(toNativePath(path)).c_str(),
                                    KivWStringToChar(toNativePath(fileCacheRoot())).c_str());
}
