// A native folder behind an IODir. Each list() reads the folder afresh; the
// names come sorted bytewise. Symbolic links are listed as files, never
// followed as folders (no listing loops).
#pragma once
#include <string>

#include "IODirImplementation.h"

class IODirImplementationNative : public IODirImplementation {
 public:
  // The folder at a native path (UTF-8, "/" separated); null when it cannot
  // be opened.
  static IODirImplementationNative* openFolder(const std::string& path);

  void close() override;
  bool list(const KivWString& path, KivList<KivWString>& files, KivList<KivWString>* folders,
            uint32_t flags) override;
  IODirImplementation* open(const KivWString& path) override;

 private:
  explicit IODirImplementationNative(const std::string& path) : m_path(path) {}

  std::string m_path;
  bool m_valid = true;
};
