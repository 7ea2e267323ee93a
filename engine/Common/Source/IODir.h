// The engine's folder handle: lists a folder of the mounted archives or, when
// no archive holds it, a native folder; relative paths resolve against the
// data root. Main thread.
#pragma once
#include <cstdint>

#include "IODirImplementation.h"
#include "KivList.h"
#include "KivWString.h"

class IODir {
 public:
  IODir() = default;
  ~IODir();
  IODir(const IODir&) = delete;
  IODir& operator=(const IODir&) = delete;

  // Archives first, then the native folder (under the data root unless the
  // path begins with it or is absolute). isOpen() tells the outcome.
  void open(const KivWString& path);
  // A subfolder reached through the parent's back end (same archive).
  void openThrough(const IODir& parent, const KivWString& path);
  void close();
  // False when not open. Otherwise appends the folder's entries in the back
  // end's order (native folders: names sorted bytewise), then with
  // `recursive` each subfolder's entries in turn, depth first.
  bool list(KivList<KivWString>& files, uint32_t flags, bool recursive);

  bool isOpen() const { return m_open != 0; }
  const KivWString& path() const { return m_path; }

  // Creates the folder and its missing parents: 0 on success, 183 when it
  // already existed, another Platform::FolderResult code on failure.
  static int createDirectoryTree(const KivWString& path);
  // Deletes a folder tree inside the cache root (never following a symbolic
  // link): 0 on success; refuses "", "/" and anything outside the cache root.
  static int deleteDirectoryTree(const KivWString& path);

 private:
  IODirImplementation* m_pImpl = nullptr;
  uint8_t m_open = 0;
  KivWString m_path;
};
