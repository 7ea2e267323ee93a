/*
 * Checks the WAV reader against small files built in memory. A table drives parseWaveHeader over
 * good and broken chunk layouts and compares the format it fills in, or the line it logs on
 * refusal. The other tests open a reader on an AudioSource laid over the bytes, then alternate
 * read, which offers data, with advance, which uses it up. They pin down where the returned
 * pointer lands and how the loop count changes at the end.
 */
#include "WavReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "SoundFixtures.h"
#include "TestAssert.h"

using SoundFixtures::WavBuilder;

namespace {

// Six 16-bit samples make 12 bytes, or 3 stereo frames. The values differ, so a sample tells where
// a pointer landed: 100 is the start, 300 is 4 bytes in.
const std::vector<int16_t> kTone = {100, -200, 300, -400, 500, -600};

// The first chunk's size field sits at offset 16, after the 12-byte RIFF header and the 4-byte
// chunk id. The new value is 0xfffffff0 in little endian; added to the chunk body's offset 20 in
// 32 bits it would wrap to 4, back inside the data.
std::vector<uint8_t> withHugeChunkFirst() {
  auto bytes = WavBuilder().chunk("junk", {1, 2}).fmt(1, 22050).data(kTone).bytes();
  // The junk chunk claims almost 4 GiB: the walk must stop at the data's end.
  bytes[16] = 0xf0, bytes[17] = 0xff, bytes[18] = 0xff, bytes[19] = 0xff;
  return bytes;
}

// Works on its own copy. drop must not exceed the size, or the unsigned subtraction wraps to a
// huge length.
std::vector<uint8_t> truncated(std::vector<uint8_t> bytes, size_t drop) {
  bytes.resize(bytes.size() - drop);
  return bytes;
}

struct HeaderCase {
  const char* what;
  std::vector<uint8_t> bytes;
  bool ok;
  // The three format fields stay 0 in refused rows and are not compared there.
  int channels;
  int rate;
  unsigned dataSize;
  const char* log;  // the line logged when refused
};

TEST(WavReader, ChunkWalkTable) {
  // Cutting 5 bytes from a plain file leaves 7 of the 12 data bytes, and dataSize must say 7, not
  // what the chunk header claims.
  const std::vector<HeaderCase> cases = {
      {"plain mono", SoundFixtures::wav(1, 22050, kTone), true, 1, 22050, 12, nullptr},
      {"plain stereo", SoundFixtures::wav(2, 44100, kTone), true, 2, 44100, 12, nullptr},
      {"LIST before fmt, fact before data",
       WavBuilder()
           .chunk("LIST", {'I', 'N', 'F', 'O'})
           .fmt(1, 22050)
           .chunk("fact", {6, 0, 0, 0})
           .data(kTone)
           .bytes(),
       true, 1, 22050, 12, nullptr},
      {"odd chunk padded",
       WavBuilder().chunk("odd ", {1, 2, 3}).fmt(2, 11025).chunk("cue ", {9}).data(kTone).bytes(), true, 2,
       11025, 12, nullptr},
      {"data before fmt is not the data", WavBuilder().data({1, 2}).fmt(1, 8000).data(kTone).bytes(), true, 1,
       8000, 12, nullptr},
      {"truncated data clamped", truncated(SoundFixtures::wav(1, 22050, kTone), 5), true, 1, 22050, 7,
       nullptr},
      {"no data", WavBuilder().fmt(1, 22050).bytes(), false, 0, 0, 0, "WAV: no data chunk"},
      {"no fmt", WavBuilder().data(kTone).bytes(), false, 0, 0, 0, "WAV: no fmt chunk"},
      {"huge chunk size", withHugeChunkFirst(), false, 0, 0, 0, "WAV: no fmt chunk"},
      {"fmt cut short", truncated(WavBuilder().fmt(1, 22050).bytes(), 6), false, 0, 0, 0,
       "WAV: truncated fmt chunk"},
      {"not PCM", WavBuilder().fmt(1, 22050, 4, 17).data(kTone).bytes(), false, 0, 0, 0,
       "WAV: format 17 is not PCM"},
      {"three channels", WavBuilder().fmt(3, 22050).data(kTone).bytes(), false, 0, 0, 0,
       "WAV: 3 channels not supported"},
      {"rate 0", WavBuilder().fmt(1, 0).data(kTone).bytes(), false, 0, 0, 0,
       "WAV: sample rate 0 not supported"},
      {"not RIFF", std::vector<uint8_t>(20, 'x'), false, 0, 0, 0, "WAV: not RIFF WAVE data"},
      {"too short", {'R', 'I', 'F', 'F'}, false, 0, 0, 0, "WAV: not RIFF WAVE data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    WaveFormat format{};
    const uint8_t* pcm = parseWaveHeader(c.bytes.data(), static_cast<unsigned>(c.bytes.size()), &format);
    // Fatal, because the checks below read through pcm.
    ASSERT_EQ(pcm != nullptr, c.ok);
    if (c.ok) {
      EXPECT_EQ(format.channels, c.channels);
      EXPECT_EQ(format.rate, c.rate);
      EXPECT_EQ(format.bits, 16u);
      EXPECT_EQ(format.dataSize, c.dataSize);
      // Little endian by hand. In the row with a data chunk before fmt, taking that first chunk
      // would give 1 here.
      EXPECT_EQ(pcm[0] | (pcm[1] << 8), 100);  // the samples of kTone's chunk
      EXPECT_TRUE(log.messages().empty());
    } else {
      EXPECT_EQ(log.messages(), std::vector<std::string>{c.log});
    }
  }
}

TEST(WavReader, ReadsInPlaceAndConsumesOnlyWhatIsAdvanced) {
  const auto bytes = SoundFixtures::wav(2, 22050, kTone);  // 3 frames of 4 bytes
  AudioSource source{bytes.data(), static_cast<unsigned>(bytes.size()), 0};
  wAV* reader = wAV::create();
  ASSERT_TRUE(reader->open(&source));
  EXPECT_EQ(reader->channels(), 2);
  int loops = 0;
  int wanted = 8;
  // wanted goes in as the bytes asked for and comes back as the bytes offered.
  const int16_t* p = reader->read(&source, &wanted, &loops);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(p), bytes.data() + 44);
  EXPECT_EQ(wanted, 8);
  // Only 4 of the 8 offered bytes are used, so the next read starts at the third sample and has 12
  // - 4 = 8 bytes left, however many are asked for.
  reader->advance(4);
  wanted = 100;
  p = reader->read(&source, &wanted, &loops);
  EXPECT_EQ(wanted, 8);
  EXPECT_EQ(p[0], 300);
  reader->advance(8);
  wanted = 4;
  EXPECT_EQ(reader->read(&source, &wanted, &loops), nullptr);
  EXPECT_EQ(wanted, 0);
  EXPECT_EQ(loops, 0);
  delete reader;
}

TEST(WavReader, LoopRuleAtTheEnd) {
  // {loops before, rewinds, loops after}
  const struct {
    int before;
    bool rewinds;
    int after;
  } cases[] = {{0, false, 0}, {1, false, 0}, {2, true, 1}, {5, true, 4}, {-1, true, -1}};
  const auto bytes = SoundFixtures::wav(1, 22050, kTone);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    AudioSource source{bytes.data(), static_cast<unsigned>(bytes.size()), 0};
    wAV* reader = wAV::create();
    ASSERT_TRUE(reader->open(&source));
    int loops = c.before;
    int wanted = 12;
    reader->read(&source, &wanted, &loops);
    // The whole tone is used up here, so the next read meets the end and applies the loop rule. It
    // returns null even when it rewinds; the data comes again with the read after it.
    reader->advance(wanted);
    wanted = 12;
    EXPECT_EQ(reader->read(&source, &wanted, &loops), nullptr);
    EXPECT_EQ(loops, c.after);
    wanted = 12;
    const int16_t* again = reader->read(&source, &wanted, &loops);
    EXPECT_EQ(again != nullptr, c.rewinds);
    if (again) {
      EXPECT_EQ(again[0], 100);
    }
    delete reader;
  }
}

TEST(WavReader, EightBitSamplesAreAnAuthorError) {
  const auto bytes = WavBuilder().fmt(1, 22050, 8).data(kTone).bytes();
  AudioSource source{bytes.data(), static_cast<unsigned>(bytes.size()), 0};
  wAV* reader = wAV::create();
  {
    // Scoped to the open call, the one place where the assertion is expected.
    AssertRecorder asserts;
    EXPECT_FALSE(reader->open(&source));
    EXPECT_TRUE(asserts.saw("Assertion Failed: bits==16"));
  }
  // -1 would loop for ever in a reader that opened, so the 0 below can only come from the failed
  // open.
  int loops = -1;
  int wanted = 4;
  EXPECT_EQ(reader->read(&source, &wanted, &loops), nullptr);
  EXPECT_EQ(loops, 0);  // a reader that did not open ends its stream
  delete reader;
}

}  // namespace
