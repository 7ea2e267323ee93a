// The roots that relative file names resolve against: data, save and cache.
// Each root ends in "/". The resource manager owns them; the data layer's
// wiring installs its getters here (ResourceManager::fileRoots); until then
// every root is the empty string. Main thread.
#pragma once

class KivWString;

struct FileRoots {
  const KivWString& (*dataPath)();
  const KivWString& (*savePath)();
  const KivWString& (*cachePath)();
};

// Installs the getters (a null member: the empty root for that one); returns
// the previous ones.
FileRoots setFileRoots(const FileRoots& roots);

const KivWString& fileDataRoot();
const KivWString& fileSaveRoot();
const KivWString& fileCacheRoot();
