/*
 * Tests the Ogg Vorbis reader without the mixer. A helper opens a stream held in memory, then
 * reads it in turns: a read offers decoded samples up to the requested byte count, and an advance
 * consumes them. Null with no loops left means the end, and this is also how failed opens and
 * failed buffer growth appear to the caller. A replaceable realloc lets the tests count
 * allocations and make them fail.
 */
#include "OggReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "SoundFixtures.h"

namespace {

// Owns the bytes, the source that points into them and the reader. Don't copy it: a copy's source
// would point into the first object's bytes, and both would delete the same reader.
struct OpenOgg {
  explicit OpenOgg(std::vector<uint8_t> data) : bytes(std::move(data)), reader(oGG::create()) {
    source = AudioSource{bytes.data(), static_cast<unsigned>(bytes.size()), 0};
    opened = reader->open(&source);
  }
  ~OpenOgg() { delete reader; }

  // Reads to the end (through the loops) in requests of `request` bytes,
  // consuming everything returned.
  std::vector<int16_t> readAll(int request, int loops = 0) {
    std::vector<int16_t> out;
    // Null while loops remain means that one pass has ended, so the read is tried again. The guard
    // stops an endless loop count from hanging the test.
    for (int guard = 0; guard < 100000; ++guard) {
      int bytes = request;
      const int16_t* p = reader->read(&source, &bytes, &loops);
      if (!p) {
        if (loops == 0) break;
        continue;
      }
      out.insert(out.end(), p, p + bytes / 2);
      reader->advance(bytes);
    }
    return out;
  }

  std::vector<uint8_t> bytes;
  AudioSource source{};
  oGG* reader;
  bool opened = false;
};

// Widened to int first, since the absolute value of -32768 doesn't fit in 16 bits.
int peak(const std::vector<int16_t>& samples) {
  int m = 0;
  for (int16_t s : samples) m = std::max(m, std::abs(static_cast<int>(s)));
  return m;
}

TEST(OggReader, RateAndChannelsAfterOpen) {
  const struct { int channels, rate; } cases[] = {{2, 44100}, {1, 22050}, {2, 22050}, {1, 11025}, {2, 48000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << "ch " << c.rate);
    OpenOgg ogg(
        SoundFixtures::ogg(c.channels, c.rate, SoundFixtures::sine(c.channels, c.rate, 4000, 440, 0.5f)));
    ASSERT_TRUE(ogg.opened);
    EXPECT_EQ(ogg.reader->channels(), c.channels);
    EXPECT_EQ(ogg.reader->sampleRate(), c.rate);
  }
}

// Values are scaled by 32767 and cut towards zero, so 0.5 gives 16383 and -0.5 gives -16383. Input
// beyond full scale is limited, which is the one way to reach -32768, and NaN becomes silence.
TEST(OggReader, SampleConversionTable) {
  const struct {
    float in;
    int out;
  } cases[] = {{1.0f, 32767},    {-1.0f, -32767},
               {0.5f, 16383},    {-0.5f, -16383},
               {0.0f, 0},        {1.5f, 32767},
               {-1.5f, -32768},  {1e30f, 32767},
               {-1e30f, -32768}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) EXPECT_EQ(oGG::sampleFromFloat(c.in), c.out) << c.in;
}

TEST(OggReader, DecodesTheWholeToneAndLoops) {
  const int frames = 22050;
  OpenOgg once(SoundFixtures::ogg(2, 44100, SoundFixtures::sine(2, 44100, frames, 440, 0.5f)));
  ASSERT_TRUE(once.opened);
  const auto decoded = once.readAll(4096);
  EXPECT_EQ(decoded.size(), 2u * frames);
  // The codec is lossy, so the peak is close to half of full scale but not exact.
  EXPECT_NEAR(peak(decoded), 16383, 800);
  // The tone is the same on both channels, so a difference would mean that they were mixed up.
  for (size_t i = 0; i + 1 < decoded.size(); i += 2) ASSERT_EQ(decoded[i], decoded[i + 1]) << i;

  OpenOgg looped(once.bytes);
  const auto three = looped.readAll(4096, 3);
  ASSERT_EQ(three.size(), 3 * decoded.size());
  // Each pass decodes exactly as the first: a rewind restarts the decoder.
  for (size_t pass = 1; pass < 3; ++pass)
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), three.begin() + pass * decoded.size())) << pass;
}

TEST(OggReader, OverloudSignalIsClampedNotWrapped) {
  std::vector<float> square;
  // Half-periods of 50 samples, starting with a negative one: samples 0 to 49 are -1 and 50 to 99
  // are +1.
  for (int i = 0; i < 8000; ++i) square.push_back((i / 50) % 2 ? 1.0f : -1.0f);
  OpenOgg ogg(SoundFixtures::ogg(1, 22050, square));
  ASSERT_TRUE(ogg.opened);
  const auto decoded = ogg.readAll(2048);
  int high = 0, low = 0;
  for (int16_t s : decoded) high = std::max<int>(high, s), low = std::min<int>(low, s);
  // Vorbis overshoots a full-scale square wave; the overshoot saturates.
  EXPECT_EQ(high, 32767);
  EXPECT_EQ(low, -32768);
  // Wrapped values would show as sign flips inside the flat half-periods.
  for (size_t i = 10; i < decoded.size() - 10; i += 50) {
    // The middle of a half-period is far from the edges, where the decoded signal swings. For i =
    // 60 it is 75, in half-period 1, which must be positive.
    const size_t middle = (i / 50) * 50 + 25;
    if (middle >= decoded.size() - 10) break;
    EXPECT_EQ(decoded[middle] > 0, (middle / 50) % 2 == 1) << middle;
  }
}

TEST(OggReader, CorruptedPageIsSkipped) {
  const int frames = 22050 * 20;
  auto bytes = SoundFixtures::ogg(1, 22050, SoundFixtures::sine(1, 22050, frames, 300, 0.5f), 0.0f);
  OpenOgg clean(bytes);
  const size_t cleanSize = clean.readAll(2048).size();
  // Damage a byte inside the middle audio page: that page fails its checksum.
  std::vector<size_t> pages;
  // Every Ogg page starts with these four letters, so this lists where the pages begin.
  for (size_t i = 0; i + 4 <= bytes.size(); ++i)
    if (std::memcmp(&bytes[i], "OggS", 4) == 0) pages.push_back(i);
  ASSERT_GT(pages.size(), 6u);
  // Changing any byte of a page breaks its checksum. The page is taken from past the middle, and
  // with more than six pages that is well clear of the headers at the front.
  bytes[pages[pages.size() / 2 + 1] + 40] ^= 0x5a;
  LogCapture log;
  OpenOgg damaged(bytes);
  ASSERT_TRUE(damaged.opened);
  const auto decoded = damaged.readAll(2048);
  // Some sound is lost with the page, but more than half remains and the tone is still strong at
  // the end, so decoding picked up again.
  EXPECT_LT(decoded.size(), cleanSize);
  EXPECT_GT(decoded.size(), cleanSize / 2);
  EXPECT_GT(peak(std::vector<int16_t>(decoded.end() - 2000, decoded.end())), 10000);  // the end still decodes
}

TEST(OggReader, FailedOpenIsSilentTable) {
  auto good = SoundFixtures::ogg(1, 22050, SoundFixtures::sine(1, 22050, 4000, 440, 0.5f));
  auto cut = good;
  cut.resize(200);  // inside the comment/setup headers
  // A well-formed Ogg page whose packet is not a Vorbis header.
  std::vector<uint8_t> wrongPacket;
  {
    ogg_stream_state os;
    ogg_stream_init(&os, 7);
    unsigned char text[] = "\x01notvorbis-at-all-but-long-enough-to-look-like-a-header";
    ogg_packet op{text, static_cast<long>(sizeof text), 1, 0, 0, 0};
    ogg_stream_packetin(&os, &op);
    ogg_page og;
    // Flushing forces the short packet out as a page without waiting for more data.
    while (ogg_stream_flush(&os, &og)) {
      wrongPacket.insert(wrongPacket.end(), og.header, og.header + og.header_len);
      wrongPacket.insert(wrongPacket.end(), og.body, og.body + og.body_len);
    }
    ogg_stream_clear(&os);
  }
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* log;
  } cases[] = {
      {"empty", {}, "Ogg: not an Ogg stream"},
      {"garbage", std::vector<uint8_t>(5000, 0x41), "Ogg: not an Ogg stream"},
      {"cut in the headers", cut, "Ogg: stream ends in its headers"},
      {"not Vorbis", wrongPacket, "Ogg: not a Vorbis stream"},
      {"three channels", SoundFixtures::ogg(3, 22050, SoundFixtures::sine(3, 22050, 2000, 440, 0.5f)),
       "Ogg: 3 channels not supported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    OpenOgg ogg(c.bytes);
    EXPECT_FALSE(ogg.opened);
    EXPECT_TRUE(log.contains(c.log)) << (log.messages().empty() ? "" : log.messages()[0]);
    // A failed stream must set the loop count to 0 even when endless loops were asked for. A
    // caller such as readAll would otherwise keep trying.
    int loops = -1;
    int bytes = 4096;
    EXPECT_EQ(ogg.reader->read(&ogg.source, &bytes, &loops), nullptr);
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(loops, 0);
  }
}

int g_reallocs = 0;
int g_reallocsAllowed = 0;
void* countingRealloc(void* block, size_t bytes) {
  // The count goes up on refused calls too. With one call allowed, the first succeeds and the
  // second returns null.
  if (g_reallocs++ >= g_reallocsAllowed) return nullptr;
  return std::realloc(block, bytes);
}

// Create it before the reader: opening makes the first allocation, and the counters restart here.
// It puts the previous function back when it goes out of scope.
struct ReallocHook {
  explicit ReallocHook(int allowed) {
    g_reallocs = 0;
    g_reallocsAllowed = allowed;
    previous = oGG::setReallocHook(&countingRealloc);
  }
  ~ReallocHook() { oGG::setReallocHook(previous); }
  oGG::ReallocFn previous;
};

TEST(OggReader, BufferIsSizedAtOpenForMixerRequests) {
  ReallocHook hook(1000);
  // The mixer's largest request for a 44.1 kHz stereo stream: 2048 frames + 2.
  OpenOgg ogg(SoundFixtures::ogg(2, 44100, SoundFixtures::sine(2, 44100, 30000, 440, 0.5f)));
  ASSERT_TRUE(ogg.opened);
  EXPECT_EQ(ogg.readAll(2050 * 4).size(), 2u * 30000);
  // The one allocation is made while opening, so reads of this size never have to allocate during
  // mixing.
  EXPECT_EQ(g_reallocs, 1);
}

TEST(OggReader, FailedBufferGrowthEndsTheStream) {
  const auto bytes = SoundFixtures::ogg(1, 22050, SoundFixtures::sine(1, 22050, 30000, 440, 0.5f));
  {
    // With no allocation allowed, opening itself fails.
    ReallocHook hook(0);
    LogCapture log;
    OpenOgg ogg(bytes);
    EXPECT_FALSE(ogg.opened);
    EXPECT_TRUE(log.containsFragment("Ogg: no memory for "));
  }
  // One allocation covers the opening, so the next attempt to grow the buffer is the one that
  // fails.
  ReallocHook hook(1);
  LogCapture log;
  OpenOgg ogg(bytes);
  ASSERT_TRUE(ogg.opened);
  // A request far beyond the buffer needs growth, which fails.
  int loops = 0;
  // About a million bytes, while the whole tone decodes to 60,000.
  int want = 1 << 20;
  const int16_t* p = ogg.reader->read(&ogg.source, &want, &loops);
  ASSERT_NE(p, nullptr);
  EXPECT_GT(want, 0);
  // The samples decoded before the failure are still delivered, as many as the existing buffer
  // holds. After they are consumed the stream counts as ended.
  EXPECT_LE(static_cast<size_t>(want), ogg.reader->capacity());
  EXPECT_TRUE(log.containsFragment("decoded bytes, stream ends"));
  ogg.reader->advance(want);
  want = 4096;
  EXPECT_EQ(ogg.reader->read(&ogg.source, &want, &loops), nullptr);
  EXPECT_EQ(loops, 0);
}

}  // namespace
