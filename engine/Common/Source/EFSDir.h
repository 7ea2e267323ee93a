// A folder inside a mounted archive: its listing file (u32 count, then
// records of u8 flags, u8 length and the name's UTF-8 bytes). Damaged
// listings end early or skip the bad record with a log line; names that
// could escape their folder ("/", "\", ":", control characters, "..") are
// refused, and a name repeated in one listing (as a lookup sees it) is taken
// once. Main thread.
#pragma once
#include "EFSFile.h"
#include "IODirImplementation.h"

struct ResolvedPath;

class EFSDir : public IODirImplementation {
 public:
  explicit EFSDir(EFSFile* listing) : m_listing(listing) {}
  ~EFSDir() override;

  // The folder of a resolved path (its listing's key) in any mounted
  // archive; null when absent.
  static IODirImplementation* create(const ResolvedPath& path);

  void close() override;
  bool list(const KivWString& path, KivList<KivWString>& files, KivList<KivWString>* folders,
            uint32_t flags) override;
  // A subfolder in the same archive; null when absent.
  IODirImplementation* open(const KivWString& path) override;

  // The listing file's name of a folder: "/~/" + folder + "/." (before
  // normalisation); shared with the packer.
  static std::string listingName(const std::string& folder);

 private:
  EFSFile* m_listing;
};
