#include "TestRoots.h"

namespace {

KivWString* g_data = nullptr;
KivWString* g_save = nullptr;
KivWString* g_cache = nullptr;

const KivWString& data() { return *g_data; }
const KivWString& save() { return *g_save; }
const KivWString& cache() { return *g_cache; }

}  // namespace

TestRoots::TestRoots(const std::string& dataRoot, const std::string& saveRoot, const std::string& cacheRoot) {
  g_data = new KivWString(dataRoot.c_str());
  g_save = new KivWString(saveRoot.c_str());
  g_cache = new KivWString(cacheRoot.c_str());
  setFileRoots({data, save, cache});
}

TestRoots::~TestRoots() {
  setFileRoots({nullptr, nullptr, nullptr});
  delete g_data;
  delete g_save;
  delete g_cache;
  g_data = g_save = g_cache = nullptr;
}
