/*
 * Keeps one set of root getters and calls them on every query, so a root changed by its owner is
 * seen at once.
 */
#include "FileRoots.h"

#include "IOFile.h"

namespace {

// Never destroyed, so references to it stay valid even during static destruction.
const FileRoot& emptyRoot() {
  static const FileRoot* empty = new FileRoot();
  return *empty;
}

FileRoots g_roots = {nullptr, nullptr, nullptr};

}  // namespace

FileRoot& FileRoot::operator=(const KivWString& path) {
  m_path = path;
  m_utf8 = toNativeUtf8(path);
  return *this;
}

FileRoots setFileRoots(const FileRoots& roots) {
  const FileRoots previous = g_roots;
  g_roots = roots;
  return previous;
}

const FileRoot& fileDataRoot() { return g_roots.dataPath ? g_roots.dataPath() : emptyRoot(); }
const FileRoot& fileSaveRoot() { return g_roots.savePath ? g_roots.savePath() : emptyRoot(); }
const FileRoot& fileCacheRoot() { return g_roots.cachePath ? g_roots.cachePath() : emptyRoot(); }
