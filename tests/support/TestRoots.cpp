/*
 * Keeps three FileRoots behind file-wide pointers and gives the file layer plain functions that
 * dereference them. The roots are shared by the whole program, so one TestRoots may live at a
 * time.
 */
#include "TestRoots.h"

namespace {

FileRoot* g_data = nullptr;
FileRoot* g_save = nullptr;
FileRoot* g_cache = nullptr;

const FileRoot& data() { return *g_data; }
const FileRoot& save() { return *g_save; }
const FileRoot& cache() { return *g_cache; }

}  // namespace

TestRoots::TestRoots(const std::string& dataRoot, const std::string& saveRoot, const std::string& cacheRoot) {
  g_data = new FileRoot(KivWString(dataRoot.c_str()));
  g_save = new FileRoot(KivWString(saveRoot.c_str()));
  g_cache = new FileRoot(KivWString(cacheRoot.c_str()));
  setFileRoots({data, save, cache});
}

void TestRoots::install() const { setFileRoots({data, save, cache}); }

TestRoots::~TestRoots() {
  // The accessors are withdrawn before the roots they dereference are deleted.
  setFileRoots({nullptr, nullptr, nullptr});
  delete g_data;
  delete g_save;
  delete g_cache;
  g_data = g_save = g_cache = nullptr;
}
