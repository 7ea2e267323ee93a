// A native folder behind an IODir. Each list() reads the folder afresh; the
// names come sorted bytewise. Symbolic links are listed as files, never
// followed as folders (no listing loops).
#pragma once
#include "IODirImplementation.h"

class IODirImplementationNative : public IODirImplementation {
 public:
  // Null when the folder cannot be opened.
  static IODirImplementationNative* openFolder(const KivWString& path);

  void close() override;
  bool list(const KivWString& path, KivList<KivWString>& files, KivList<KivWString>* folders,
            uint32_t flags) override;
  IODirImplementation* open(const KivWString& path) override;

 private:
  explicit IODirImplementationNative(const KivWString& path) : m_path(path) {}

  KivWString m_path;
  bool m_valid = true;
};
