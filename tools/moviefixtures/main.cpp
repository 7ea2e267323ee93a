// moviefixtures DEMODIR FIXTUREDIR: writes the demo movies into DEMODIR
// (Small, Movie640, Sbs1280, Grow, BFrames; each 1 s at 30 fps) and the
// damaged, short and reshaped streams of the tests into FIXTUREDIR.
#include <cstdio>
#include <string>

#include "MovieFixtures.h"

using namespace MovieFixtures;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: moviefixtures DEMODIR FIXTUREDIR\n");
    return 2;
  }
  const std::string demo = argv[1];
  const std::string fixtures = argv[2];
  bool ok = true;
  StreamSpec small;
  const Bytes smallStream = encode(small, movingSquare);
  ok &= !smallStream.empty() && writeFile(demo + "/Small.m4v", smallStream);

  StreamSpec vga;
  vga.width = 640, vga.height = 480;
  ok &= writeFile(demo + "/Movie640.m4v", encode(vga, movingSquare));

  StreamSpec sbs;
  sbs.width = 1280, sbs.height = 256;
  ok &= writeFile(demo + "/Sbs1280.m4v", encode(sbs, sideBySide));

  // A stream whose second header announces a larger picture.
  StreamSpec first = small, second = vga;
  first.frames = second.frames = 15;
  Bytes grow = encode(first, movingSquare);
  const Bytes larger = encode(second, movingSquare);
  grow.insert(grow.end(), larger.begin(), larger.end());
  ok &= writeFile(demo + "/Grow.m4v", grow);

  StreamSpec bframes = small;
  bframes.maxBFrames = 2;
  ok &= writeFile(demo + "/BFrames.m4v", encode(bframes, movingSquare));

  // A second header that is wider but smaller in area (640x96 after 320x240).
  StreamSpec narrowFirst = small, wide = small;
  narrowFirst.frames = wide.frames = 4;
  wide.width = 640, wide.height = 96;
  Bytes wider = encode(narrowFirst, movingSquare);
  const Bytes wideStream = encode(wide, movingSquare);
  wider.insert(wider.end(), wideStream.begin(), wideStream.end());
  ok &= writeFile(fixtures + "/Wider.m4v", wider);

  StreamSpec two = small;
  two.frames = 2;
  ok &= writeFile(fixtures + "/TwoFrames.m4v", encode(two, movingSquare));
  Bytes cut = smallStream;
  cut.resize(cut.size() / 2);
  ok &= writeFile(fixtures + "/Cut.m4v", cut);
  ok &= writeFile(fixtures + "/Junk.m4v", junk(4096, 7));
  if (!ok) std::fprintf(stderr, "moviefixtures: could not write the movies\n");
  return ok ? 0 : 1;
}
