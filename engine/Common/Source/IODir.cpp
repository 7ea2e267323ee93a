/*
 * Lists folders through a back end that open picks, archive first and native second. list recurses
 * by opening a child handle through its parent, so a whole walk stays in the back end where it
 * began.
 */
#include "IODir.h"

#include "EFSDir.h"
#include "FileRoots.h"
#include "IODirImplementation.h"
#include "IOFile.h"
#include "PlatformFile.h"
#include "ResolvedPath.h"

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
  const ResolvedPath resolved = ResolvedPath::of(path, ResolvedPath::FOLDER);
  m_pImpl = EFSDir::create(resolved);
  if (m_pImpl) {
    m_path = path;
  } else {
    m_pImpl = IODirImplementation::openNative(resolved.native);
    // Entries are listed under the native folder's own name.
    if (m_pImpl) m_path = KivWString(resolved.native);
  }
  m_open = m_pImpl != nullptr;
}

// The parent must be open; otherwise this handle ends up closed.
void IODir::openThrough(const IODir& parent, const KivWString& path) {
  close();
  m_pImpl = parent.m_pImpl ? parent.m_pImpl->open(path) : nullptr;
  m_open = m_pImpl != nullptr;
  if (m_open) m_path = path;
}

bool IODir::list(KivList<KivWString>& files, uint32_t flags, bool recursive) {
  if (!m_open || !m_pImpl) return false;
  KivList<KivWString> folders;
  // Folders are collected even when flags leave them out of files, since the recursion needs them.
  // Their names already carry m_path in front, as openThrough expects. A subfolder that fails to
  // open is skipped and the result stays true.
  m_pImpl->list(m_path, files, recursive ? &folders : nullptr, flags);
  for (const KivWString& folder : folders) {
    IODir child;
    child.openThrough(*this, folder);
    child.list(files, flags, true);
  }
  return true;
}

int IODir::createDirectoryTree(const KivWString& path) {
  return Platform::createFolderTree(ResolvedPath::of(path, ResolvedPath::AS_GIVEN).native.c_str());
}

int IODir::deleteDirectoryTree(const KivWString& path) {
  return Platform::deleteFolderTree(ResolvedPath::of(path, ResolvedPath::AS_GIVEN).native.c_str(),
                                    fileCacheRoot().utf8().c_str());
}
