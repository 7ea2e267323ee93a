// efspack <out.efs> <folder>: packs a folder tree into an archive the engine
// mounts (keyed with the build's archive pass phrase).
#include <cstdio>
#include <string>

#include "EfsPacker.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: efspack <out.efs> <folder>\n");
    return 2;
  }
  std::string error;
  if (!EfsPacker::packFolder(argv[2], argv[1], EfsPacker::Options(), error)) {
    std::fprintf(stderr, "efspack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
