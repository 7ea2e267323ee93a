// Replays a fuzz corpus: every file under the folders (or the files) named on
// the command line is fed once to LLVMFuzzerTestOneInput. A crash or a
// sanitizer report fails the run; an empty or missing corpus is an error, so a
// corpus that went missing cannot pass unnoticed. "-timeout=N" (first
// argument) fails the run when one input takes more than N seconds, naming
// it: seeds that once hung or stalled a reader stay regression seeds.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

char g_current[4096];

void onAlarm(int) {
  const char head[] = "replay: input over the time limit: ";
  (void)!write(2, head, sizeof(head) - 1);
  (void)!write(2, g_current, std::strlen(g_current));
  (void)!write(2, "\n", 1);
  _exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  LLVMFuzzerInitialize(&argc, &argv);
  unsigned limit = 0;
  int first = 1;
  if (argc > 1 && std::strncmp(argv[1], "-timeout=", 9) == 0) {
    limit = unsigned(std::strtoul(argv[1] + 9, nullptr, 10));
    first = 2;
  }
  std::vector<fs::path> files;
  for (int i = first; i < argc; ++i) {
    std::error_code ec;
    if (fs::is_directory(argv[i], ec)) {
      for (const auto& entry : fs::recursive_directory_iterator(argv[i]))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else if (fs::is_regular_file(argv[i], ec)) {
      files.push_back(argv[i]);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "replay: no corpus files found\n");
    return 1;
  }
  std::signal(SIGALRM, onAlarm);
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::snprintf(g_current, sizeof(g_current), "%s", path.c_str());
    alarm(limit);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    alarm(0);
  }
  std::printf("replay: %zu inputs, no failure\n", files.size());
  return 0;
}
