// A fresh folder under the system's temporary folder for one test, deleted
// with everything in it when the object goes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder's absolute path, without a trailing "/".
  const std::string& path() const { return m_path; }
  // path() + "/" + relative.
  std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }
  // Writes a file (parents created) and returns its absolute path.
  std::string write(const std::string& relative, const std::string& bytes) const;
  std::string write(const std::string& relative, const std::vector<uint8_t>& bytes) const;
  std::string read(const std::string& relative) const;

 private:
  std::string m_path;
};
