// exmlcrypt <in.xml> <out.exml>: enciphers an XML file with the build's key.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "ExmlCipher.h"

// Exit status 2 means wrong usage, 1 a file that could not be read or written.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: exmlcrypt <in.xml> <out.exml>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "exmlcrypt: cannot read %s\n", argv[1]);
    return 1;
  }
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<uint8_t> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<uint8_t> out = ExmlCipher::encipher(text);
  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
  // One test covers both a failed open and a failed write.
  if (!file) {
    std::fprintf(stderr, "exmlcrypt: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
