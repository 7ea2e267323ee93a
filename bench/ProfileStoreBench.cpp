// Saving the settings of a played-through game (five profiles, each with the
// keys of 60 scenes x 13 suffixes and 40 autoplay entries; ~150 KB) beside a
// plain fwrite + fflush + fsync of the same bytes into a file of its own; the
// in-memory part of the save (JSON text, UTF-8, digest) apart. The files go
// to a fresh folder under the working directory, so the syncs reach a disk
// rather than a memory file system. Run with
// --benchmark_enable_random_interleaving=true; the figures are medians of 30.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "FileRoots.h"
#include "KivBuildSettings.h"
#include "KivWString.h"
#include "ProfileStore.h"

namespace {

// Fills one ProfileStore with repeatable data and times three jobs on it: a full save, a plain
// synced write of the same bytes, and building the signed text in memory. Everything depends on
// fullStore(), whose first call creates the folder, sets g_root and the file roots, and fills the
// store; later calls return the same store. signedBytes() supplies the reference text, and each
// benchmark compares its last result with it after the timed loop.
const char* const kSuffixes[] = {".finished", ".keysLeft", ".score",    ".time",  ".hints",
                                 ".found",    ".visited",  ".unlocked", ".items", ".state",
                                 ".bestTime", ".stars",    ".played"};

// Null until fullStore() has run, so root() and rootPath() may be used only after that. It is
// never deleted, which keeps it valid for removeRoot() at exit.
FileRoot* g_root = nullptr;
const FileRoot& root() { return *g_root; }

std::string rootPath() { return g_root->utf8(); }

void removeRoot() {
  // The error_code overload reports failure without throwing; an exception leaving an atexit
  // handler would end the program through std::terminate.
  std::error_code ignored;
  std::filesystem::remove_all(rootPath(), ignored);
}

// The store over a fresh save root, filled once.
ProfileStore& fullStore() {
  static ProfileStore* store = [] {
    std::string pattern = (std::filesystem::current_path() / "kiv-profile-bench-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer.
    if (!mkdtemp(pattern.data())) abort();
    // The trailing slash matters because file names are appended directly to rootPath().
    g_root = new FileRoot(KivWString((pattern + "/").c_str()));
    setFileRoots({root, root, root});
    atexit(removeRoot);
    ProfileStore* s = ProfileStore::getInstance();
    for (int p = 0; p < 5; ++p) {
      s->setCurrentProfileIndex(p);
      s->setProfileName(KivWString(("Player " + std::to_string(p)).c_str()));
      for (int scene = 0; scene < 60; ++scene) {
        const std::string id = "Chapter" + std::to_string(scene / 10) + "_Scene" + std::to_string(scene);
        for (int k = 0; k < 13; ++k) {
          const KivWString key((id + kSuffixes[k]).c_str());
          // The value type follows the suffix's position, not its name: of 13 suffixes, four hold
          // bools and three each hold ints, strings and arrays. For scene 12, k = 5 and profile 2
          // the int is 12000 + 185 + 2 = 12187.
          switch (k % 4) {
            case 0:
              s->setBool(key, (scene + k) % 2 == 0);
              break;
            case 1:
              s->setInt(key, scene * 1000 + k * 37 + p);
              break;
            case 2:
              s->setString(key, KivWString(("item_" + std::to_string(scene * k)).c_str()));
              break;
            default: {
              KivArray<KivWString> found;
              for (int i = 0; i < 3; ++i) found.add(KivWString(("obj" + std::to_string(i + k)).c_str()));
              s->setStringArray(key, found);
            }
          }
        }
      }
      for (int a = 0; a < 40; ++a)
        s->setString(KivWString(("autoplay" + std::to_string(a)).c_str()),
                     KivWString(("state=StoryBoard,scene=" + std::to_string(a)).c_str()));
      // One past the last entry, since the keys run from autoplay0 to autoplay39.
      s->setInt(KivWString("autoplayIndex"), 40);
    }
    return s;
  }();
  return *store;
}

std::string signedBytes() {
  std::string bytes;
  if (!fullStore().buildSignedText(KIV_SETTINGS_DIGEST_KEY, bytes)) abort();
  return bytes;
}

// Returns an empty string if the file cannot be opened, which then fails the callers' comparison
// with the expected bytes.
std::string readFile(const std::string& path) {
  std::string bytes;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    std::fclose(file);
  }
  return bytes;
}

void BM_SaveProfile(benchmark::State& state) {
  ProfileStore& store = fullStore();
  const std::string expected = signedBytes();
  const std::string path = rootPath() + ProfileStore::getFileName();
  if (!store.saveProfile()) abort();  // untimed warm-up
  for (auto _ : state)
    if (!store.saveProfile()) state.SkipWithError("save failed");
  if (readFile(path) != expected) state.SkipWithError("the saved file differs from the signed text");
  state.counters["KB"] = static_cast<double>(expected.size()) / 1024.0;
}

void BM_PlainWriteFlushSync(benchmark::State& state) {
  fullStore();
  const std::string bytes = signedBytes();
  const std::string path = rootPath() + "plain.bin";
  const auto once = [&] {
    FILE* file = std::fopen(path.c_str(), "wb");
    // The order is essential: fflush hands the stdio buffer to the kernel, and only then can fsync
    // push those bytes to the disk. A failed fopen stops the chain before the null pointer is
    // used.
    bool ok = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
              std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    // fclose stands before ok so that it runs even after a failed write; the other way round, &&
    // would skip it and leak the file.
    if (file) ok = std::fclose(file) == 0 && ok;
    return ok;
  };
  if (!once()) abort();
  for (auto _ : state)
    if (!once()) state.SkipWithError("write failed");
  if (readFile(path) != bytes) state.SkipWithError("the written file differs");
  state.counters["KB"] = static_cast<double>(bytes.size()) / 1024.0;
}

void BM_SignedTextInMemory(benchmark::State& state) {
  ProfileStore& store = fullStore();
  const std::string expected = signedBytes();
  std::string bytes;
  for (auto _ : state) {
    // Starts each pass from an empty string, so the final comparison holds whether buildSignedText
    // appends or replaces.
    bytes.clear();
    if (!store.buildSignedText(KIV_SETTINGS_DIGEST_KEY, bytes)) state.SkipWithError("no text");
    benchmark::DoNotOptimize(bytes.data());
  }
  if (bytes != expected) state.SkipWithError("the text changed");
  state.counters["KB"] = static_cast<double>(bytes.size()) / 1024.0;
}

// With repetitions the function is entered many times, which is why the store is filled only once.
// Only the aggregates over the 30 repetitions are reported, not the single runs.
BENCHMARK(BM_SaveProfile)->Unit(benchmark::kMillisecond)->Repetitions(30)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainWriteFlushSync)->Unit(benchmark::kMillisecond)->Repetitions(30)->ReportAggregatesOnly(true);
BENCHMARK(BM_SignedTextInMemory)->Unit(benchmark::kMillisecond)->Repetitions(30)->ReportAggregatesOnly(true);

}  // namespace
