// soundfixtures OUTDIR: writes the seed corpora of the WAV and Ogg fuzz
// targets (a few small valid and damaged files) into OUTDIR/Wav and OUTDIR/Ogg.
// soundfixtures --demo OUTDIR: writes the demo data's sounds into
// OUTDIR/Sound (the clicks, negative clicks and ribbon slides);
// `soundfixtures --demo demo` from the source root remakes demo/Sound.
#include <cstdio>
#include <filesystem>
#include <string>

#include "SoundFixtures.h"

using namespace SoundFixtures;

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--demo") {
    const std::string root = argv[2];
    std::error_code error;
    std::filesystem::create_directories(root + "/Sound", error);
    // Mono 22,050 Hz tones: five short clicks (60 ms, 1.2 to 1.6 kHz), three
    // lower negative clicks (90 ms) and the pause ribbon's two slides (200 ms).
    bool ok = true;
    for (int i = 1; i <= 5; ++i)
      ok &= writeFile(root + "/Sound/Click" + std::to_string(i) + ".wav",
                      wav(1, 22050, sine16(1, 22050, 1323, 1100.0f + 100.0f * float(i), 0.4f)));
    for (int i = 1; i <= 3; ++i)
      ok &= writeFile(root + "/Sound/Click_Negative" + std::to_string(i) + ".wav",
                      wav(1, 22050, sine16(1, 22050, 1985, 180.0f + 40.0f * float(i), 0.4f)));
    ok &= writeFile(root + "/Sound/Ribbon_Down.wav", wav(1, 22050, sine16(1, 22050, 4410, 330.0f, 0.3f)));
    ok &= writeFile(root + "/Sound/Ribbon_Up.wav", wav(1, 22050, sine16(1, 22050, 4410, 495.0f, 0.3f)));
    if (!ok) std::fprintf(stderr, "soundfixtures: could not write into %s\n", root.c_str());
    return ok ? 0 : 1;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: soundfixtures OUTDIR | soundfixtures --demo OUTDIR\n");
    return 2;
  }
  const std::string root = argv[1];
  bool ok = true;
  const auto tone = sine16(1, 22050, 64, 440.0f, 0.5f);
  const auto stereo = sine16(2, 44100, 48, 440.0f, 0.5f);
  ok &= writeFile(root + "/Wav/mono.wav", wav(1, 22050, tone));
  ok &= writeFile(root + "/Wav/stereo44.wav", wav(2, 44100, stereo));
  ok &= writeFile(root + "/Wav/list-odd.wav", WavBuilder()
                                                  .chunk("LIST", {'I', 'N', 'F', 'O', 'x'})
                                                  .fmt(1, 22050)
                                                  .chunk("fact", {1, 0, 0, 0})
                                                  .data(tone)
                                                  .bytes());
  auto truncated = wav(1, 11025, tone);
  truncated.resize(truncated.size() - 40);
  ok &= writeFile(root + "/Wav/truncated.wav", truncated);
  ok &= writeFile(root + "/Wav/no-data.wav", WavBuilder().fmt(2, 22050).bytes());
  ok &= writeFile(root + "/Wav/adpcm.wav", WavBuilder().fmt(1, 22050, 4, 2).data(tone).bytes());
  ok &= writeFile(root + "/Ogg/mono22.ogg", ogg(1, 22050, sine(1, 22050, 2000, 440.0f, 0.5f), 0.0f));
  ok &= writeFile(root + "/Ogg/stereo44.ogg", ogg(2, 44100, sine(2, 44100, 3000, 660.0f, 0.9f), 0.0f));
  auto cut = ogg(1, 8000, sine(1, 8000, 4000, 300.0f, 0.7f), 0.0f);
  cut.resize(cut.size() / 2);
  ok &= writeFile(root + "/Ogg/cut.ogg", cut);
  if (!ok) std::fprintf(stderr, "soundfixtures: could not write into %s\n", root.c_str());
  return ok ? 0 : 1;
}
