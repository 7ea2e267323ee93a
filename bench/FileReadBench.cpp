// Opening and reading files the way resources do: names beginning with the
// data root, an archive of 1,000 files mounted, archives first and then the
// native files. Opens and whole-file loads per second (items_per_second), for
// a file in the archive, a native file beside it, a name found nowhere, and
// an archived and a native folder opened and listed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "EFS.h"
#include "EfsPacker.h"
#include "FileRoots.h"
#include "IODir.h"
#include "IOFile.h"
#include "KivWString.h"
#include "Memory.h"

namespace fs = std::filesystem;

namespace {

constexpr int kArchived = 1000;
constexpr int kNative = 64;

FileRoot* g_dataRoot = nullptr;
const FileRoot& dataRoot() { return *g_dataRoot; }

std::string g_folder;
void removeFolder() {
  std::error_code ignored;
  fs::remove_all(g_folder, ignored);
}

// The data root (a fresh temporary folder holding native files and the
// archive, which is mounted); "" when it could not be made.
const std::string& setUp() {
  static std::string root;
  static bool done = false;
  if (done) return root;
  done = true;
  char folder[] = "/tmp/kiv-fileread-bench-XXXXXX";
  if (!mkdtemp(folder)) return root;
  g_folder = folder;
  std::atexit(removeFolder);
  const std::string base = g_folder + "/";
  std::vector<EfsPacker::File> files(static_cast<size_t>(kArchived));
  for (int i = 0; i < kArchived; ++i) {
    files[size_t(i)].name = "Gfx/File" + std::to_string(i) + ".png";
    files[size_t(i)].data.assign(size_t(1024 + i % 7), uint8_t(i));
  }
  std::vector<uint8_t> bytes;
  std::string error;
  EFS::initArchiveKey();
  if (!EfsPacker::pack(files, EfsPacker::Options(), bytes, error)) return root;
  const std::string archive = base + "data.efs";
  FILE* out = fopen(archive.c_str(), "wb");
  if (!out) return root;
  const bool written = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  fclose(out);
  fs::create_directories(base + "Native");
  for (int i = 0; i < kNative && written; ++i) {
    FILE* file = fopen((base + "Native/Note" + std::to_string(i) + ".txt").c_str(), "wb");
    if (!file) return root;
    const std::vector<uint8_t> data(1024, uint8_t(i));
    fwrite(data.data(), 1, data.size(), file);
    fclose(file);
  }
  g_dataRoot = new FileRoot(KivWString(base.c_str()));
  setFileRoots({dataRoot, nullptr, nullptr});
  if (written && EFS::mount(KivWString(archive.c_str()))) root = base;
  return root;
}

bool ready(benchmark::State& state, const std::string& root) {
  if (root.empty()) state.SkipWithError("could not make the data");
  return !root.empty();
}

std::vector<KivWString> namesOf(const std::string& root, const char* stem, const char* extension, int count) {
  std::vector<KivWString> names;
  for (int i = 0; i < 1024; ++i)
    names.push_back(KivWString((root + stem + std::to_string((i * 7919) % count) + extension).c_str()));
  return names;
}

void opens(benchmark::State& state, const char* stem, const char* extension, int count, bool expectFound) {
  const std::string& root = setUp();
  if (!ready(state, root)) return;
  const std::vector<KivWString> names = namesOf(root, stem, extension, count);
  size_t at = 0;
  int64_t found = 0;
  uint8_t head[16];
  for (auto _ : state) {
    IOFile file;
    if (file.open(names[at++ & 1023], 0)) {
      found += file.read(sizeof(head), head) == sizeof(head);
      file.close();
    }
  }
  if (found != (expectFound ? int64_t(state.iterations()) : 0)) state.SkipWithError("a file was found wrongly");
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void loads(benchmark::State& state, const char* stem, const char* extension, int count) {
  const std::string& root = setUp();
  if (!ready(state, root)) return;
  const std::vector<KivWString> names = namesOf(root, stem, extension, count);
  size_t at = 0;
  int64_t found = 0;
  for (auto _ : state) {
    uint32_t size = 0;
    void* buffer = IOFile::loadFile(names[at++ & 1023], size);
    found += buffer != nullptr && size >= 1024;
    Memory::free(buffer);
  }
  if (found != int64_t(state.iterations())) state.SkipWithError("a file was missed");
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void folders(benchmark::State& state, const char* folder, size_t expected) {
  const std::string& root = setUp();
  if (!ready(state, root)) return;
  const KivWString path((root + folder).c_str());
  bool right = true;
  for (auto _ : state) {
    IODir dir;
    dir.open(path);
    KivList<KivWString> entries;
    right = dir.list(entries, IODIR_LIST_FILES | IODIR_LIST_FOLDERS, false) && entries.count() == expected && right;
  }
  if (!right) state.SkipWithError("a listing was wrong");
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_OpenArchived(benchmark::State& state) { opens(state, "Gfx/File", ".png", kArchived, true); }
void BM_OpenNative(benchmark::State& state) { opens(state, "Native/Note", ".txt", kNative, true); }
void BM_OpenMissing(benchmark::State& state) { opens(state, "Sfx/None", ".ogg", kArchived, false); }
void BM_LoadArchived(benchmark::State& state) { loads(state, "Gfx/File", ".png", kArchived); }
void BM_LoadNative(benchmark::State& state) { loads(state, "Native/Note", ".txt", kNative); }
void BM_ListArchivedFolder(benchmark::State& state) { folders(state, "Gfx", kArchived); }
void BM_ListNativeFolder(benchmark::State& state) { folders(state, "Native", kNative); }

}  // namespace

BENCHMARK(BM_OpenArchived)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenNative)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenMissing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadArchived)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadNative)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListArchivedFolder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListNativeFolder)->Unit(benchmark::kMicrosecond);
