// The roots that relative file names resolve against: data, save and cache.
// Each root ends in "/". The resource manager owns them; the data layer's
// wiring installs its getters here (ResourceManager::fileRoots); until then
// every root is the empty string. Main thread.
#pragma once
#include <string>

#include "KivWString.h"

// One root, kept in two forms when it is set: as given, and in UTF-8 with
// every "\" turned into "/" (the form native paths and archive keys use).
class FileRoot {
 public:
  FileRoot() = default;
  explicit FileRoot(const KivWString& path) { *this = path; }
  FileRoot& operator=(const KivWString& path);

  const KivWString& path() const { return m_path; }
  const std::string& utf8() const { return m_utf8; }

 private:
  KivWString m_path;
  std::string m_utf8;
};

struct FileRoots {
  const FileRoot& (*dataPath)();
  const FileRoot& (*savePath)();
  const FileRoot& (*cachePath)();
};

// Installs the getters (a null member: the empty root for that one); returns
// the previous ones.
FileRoots setFileRoots(const FileRoots& roots);

const FileRoot& fileDataRoot();
const FileRoot& fileSaveRoot();
const FileRoot& fileCacheRoot();
