#include "FileRoots.h"

#include "KivWString.h"

namespace {

const KivWString& emptyRoot() {
  static const KivWString* empty = new KivWString();
  return *empty;
}

FileRoots g_roots = {nullptr, nullptr, nullptr};

}  // namespace

FileRoots setFileRoots(const FileRoots& roots) {
  const FileRoots previous = g_roots;
  g_roots = roots;
  return previous;
}

const KivWString& fileDataRoot() { return g_roots.dataPath ? g_roots.dataPath() : emptyRoot(); }
const KivWString& fileSaveRoot() { return g_roots.savePath ? g_roots.savePath() : emptyRoot(); }
const KivWString& fileCacheRoot() { return g_roots.cachePath ? g_roots.cachePath() : emptyRoot(); }
