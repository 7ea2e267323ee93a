// datalint DATA_FOLDER: prints every fault of the unpacked data folder, one
// "file: name: problem" line each; exits 1 when there is any, 0 otherwise.
#include <cstdio>
#include <string>
#include <vector>

#include "DataLint.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: datalint DATA_FOLDER\n");
    return 2;
  }
  std::vector<std::string> faults;
  lintData(argv[1], faults);
  for (const std::string& line : faults) std::printf("%s\n", line.c_str());
  return faults.empty() ? 0 : 1;
}
