// Opening and reading files the way resources do, names beginning with the
// data root: first with loose files only, then with an archive of 1,000 files
// mounted (archives first, then the native files). Opens and whole-file loads
// per second (items_per_second) for a file in the archive, a native file
// beside it and a name found nowhere; an archived and a native folder opened
// and listed; and EFS::lookup of a full name with nothing mounted (the name's
// normalisation alone) and through the mounted archive, for a name it holds
// and one it does not. The loose-file cases run before the mount (the mount
// stays for the process).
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

// Makes the data root (a fresh temporary folder holding native files and the
// archive) and sets it; "" when it could not be made.
const std::string& makeData() {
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
  FILE* out = fopen((base + "data.efs").c_str(), "wb");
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
  if (written) root = base;
  return root;
}

// The data root with the archive mounted or not, as asked; "" (and the
// benchmark skipped) when the data is missing or a loose-file case comes
// after the mount.
std::string rootFor(benchmark::State& state, bool archive) {
  static bool mounted = false;
  const std::string& root = makeData();
  if (!root.empty() && archive && !mounted) mounted = EFS::mount(KivWString((root + "data.efs").c_str()));
  if (root.empty() || archive != mounted) {
    state.SkipWithError(root.empty() || archive ? "could not make the data" : "runs only before the mount");
    return std::string();
  }
  return root;
}

std::vector<KivWString> namesOf(const std::string& root, const char* stem, const char* extension, int count) {
  std::vector<KivWString> names;
  for (int i = 0; i < 1024; ++i)
    names.push_back(KivWString((root + stem + std::to_string((i * 7919) % count) + extension).c_str()));
  return names;
}

void opens(benchmark::State& state, bool archive, const char* stem, const char* extension, int count,
           bool expectFound) {
  const std::string root = rootFor(state, archive);
  if (root.empty()) return;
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
  if (found != (expectFound ? int64_t(state.iterations()) : 0))
    state.SkipWithError("a file was found wrongly");
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void loads(benchmark::State& state, bool archive, const char* stem, const char* extension, int count) {
  const std::string root = rootFor(state, archive);
  if (root.empty()) return;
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

void folders(benchmark::State& state, bool archive, const char* folder, size_t expected) {
  const std::string root = rootFor(state, archive);
  if (root.empty()) return;
  const KivWString path((root + folder).c_str());
  bool right = true;
  for (auto _ : state) {
    IODir dir;
    dir.open(path);
    KivList<KivWString> entries;
    right = dir.list(entries, IODIR_LIST_FILES | IODIR_LIST_FOLDERS, false) && entries.count() == expected &&
            right;
  }
  if (!right) state.SkipWithError("a listing was wrong");
  state.SetItemsProcessed(int64_t(state.iterations()));
}

// EFS::lookup of full names (data root first), with or without the archive
// mounted; every answer is checked against `expectFound`.
void keys(benchmark::State& state, bool archive, const char* stem, bool expectFound) {
  const std::string root = rootFor(state, archive);
  if (root.empty()) return;
  std::vector<std::string> names;
  for (int i = 0; i < 1024; ++i)
    names.push_back(root + stem + std::to_string((i * 7919) % kArchived) + ".png");
  size_t at = 0;
  int64_t found = 0;
  for (auto _ : state) {
    MountedEFS* mount = nullptr;
    found += EFS::lookup(names[at++ & 1023].c_str(), mount, nullptr) >= 0 && mount;
  }
  if (found != (expectFound ? int64_t(state.iterations()) : 0))
    state.SkipWithError("a name was found wrongly");
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_LookupUnmounted(benchmark::State& state) { keys(state, false, "Gfx/File", false); }
void BM_OpenLoose(benchmark::State& state) { opens(state, false, "Native/Note", ".txt", kNative, true); }
void BM_OpenLooseMissing(benchmark::State& state) {
  opens(state, false, "Sfx/None", ".ogg", kArchived, false);
}
void BM_LoadLoose(benchmark::State& state) { loads(state, false, "Native/Note", ".txt", kNative); }
void BM_ListLooseFolder(benchmark::State& state) { folders(state, false, "Native", kNative); }
void BM_OpenArchived(benchmark::State& state) { opens(state, true, "Gfx/File", ".png", kArchived, true); }
void BM_OpenNative(benchmark::State& state) { opens(state, true, "Native/Note", ".txt", kNative, true); }
void BM_OpenMissing(benchmark::State& state) { opens(state, true, "Sfx/None", ".ogg", kArchived, false); }
void BM_LoadArchived(benchmark::State& state) { loads(state, true, "Gfx/File", ".png", kArchived); }
void BM_LoadNative(benchmark::State& state) { loads(state, true, "Native/Note", ".txt", kNative); }
void BM_ListArchivedFolder(benchmark::State& state) { folders(state, true, "Gfx", kArchived); }
void BM_ListNativeFolder(benchmark::State& state) { folders(state, true, "Native", kNative); }
void BM_LookupMounted(benchmark::State& state) { keys(state, true, "Gfx/File", true); }
void BM_LookupMountedMiss(benchmark::State& state) { keys(state, true, "Sfx/None", false); }

}  // namespace

// Registration order is run order: the loose-file cases first.
BENCHMARK(BM_LookupUnmounted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenLoose)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenLooseMissing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadLoose)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListLooseFolder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenArchived)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenNative)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenMissing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadArchived)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadNative)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListArchivedFolder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListNativeFolder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupMounted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupMountedMiss)->Unit(benchmark::kMicrosecond);
