// Archive lookups per second (items_per_second) for hits and misses in
// archives of 1k, 10k and 100k entries. Each lookup normalises the name,
// digests it, sets up the cipher afresh and bisects the enciphered table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "EFS.h"
#include "EfsPacker.h"
#include "KivWString.h"

namespace {

EFS* archiveOf(int entries) {
  // The library may call a benchmark function several times while it settles the iteration count,
  // and hits and misses ask for the same sizes, so each archive is packed once and kept until
  // exit. A failure leaves a null entry, so the next call tries again.
  static std::map<int, EFS*> archives;
  if (EFS* efs = archives[entries]) return efs;
  EFS::initArchiveKey();
  std::vector<EfsPacker::File> files(static_cast<size_t>(entries));
  for (int i = 0; i < entries; ++i) files[size_t(i)].name = "Gfx/File" + std::to_string(i) + ".png";
  EfsPacker::Options options;
  options.listings = false;
  std::vector<uint8_t> bytes;
  std::string error;
  if (!EfsPacker::pack(files, options, bytes, error)) return nullptr;
  char path[] = "/tmp/kiv-archive-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return nullptr;
  // A short write counts as a failure, so a truncated archive is never read.
  const bool written = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  close(fd);
  EFS* efs = written ? EFS::readHeader(KivWString(path)) : nullptr;
  // Runs whether or not the header was read, so no temporary file stays behind.
  unlink(path);
  return archives[entries] = efs;
}

void lookups(benchmark::State& state, const char* prefix) {
  const int entries = int(state.range(0));
  EFS* efs = archiveOf(entries);
  if (!efs) {
    state.SkipWithError("could not pack the archive");
    return;
  }
  std::vector<std::string> names;
  for (int i = 0; i < 1024; ++i)
    names.push_back(std::string(prefix) + std::to_string((i * 7919) % entries) + ".PNG");
  size_t at = 0;
  int64_t found = 0;
  std::string normalised;
  for (auto _ : state) {
    // The mask cycles through the 1024 names and works only because that count is a power of two.
    EFS::normaliseName(names[at++ & 1023].c_str(), normalised);
    found += efs->find(normalised.c_str(), nullptr) >= 0;
  }
  // The prefix's first letter tells the two cases apart: every lookup under "Gfx/File" must
  // succeed, and none under "Sfx/None", which was never packed.
  if (prefix[0] == 'G' && found != int64_t(state.iterations())) state.SkipWithError("a hit was missed");
  if (prefix[0] != 'G' && found != 0) state.SkipWithError("a miss was found");
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_ArchiveLookupHit(benchmark::State& state) { lookups(state, "Gfx/File"); }
void BM_ArchiveLookupMiss(benchmark::State& state) { lookups(state, "Sfx/None"); }

}  // namespace

BENCHMARK(BM_ArchiveLookupHit)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArchiveLookupMiss)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
