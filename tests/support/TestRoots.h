// Sets the file layer's data, save and cache roots for one test (each root
// ends in "/"); the empty roots are back afterwards.
#pragma once
#include <string>

#include "FileRoots.h"
#include "KivWString.h"

class TestRoots {
 public:
  TestRoots(const std::string& data, const std::string& save = "", const std::string& cache = "");
  ~TestRoots();
  // Puts these roots back in place, for a fixture whose wiring (wireData)
  // handed the file layer the resource manager's roots after construction.
  void install() const;
  TestRoots(const TestRoots&) = delete;
  TestRoots& operator=(const TestRoots&) = delete;
};
