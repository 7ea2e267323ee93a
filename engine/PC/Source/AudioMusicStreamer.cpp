/*
 * Sums named streams into 16-bit stereo. play builds a stream and opens the output if there is
 * none yet; from then on the output's thread enters through bufferDone, and mix calls mixStream
 * for each unpaused stream, which pulls samples from its reader, scales them by a ramped gain and
 * adds them to a shared 32-bit accumulator. The main thread's calls edit the stream records under
 * the mutex, so their effect is heard from the next mix. A stream leaves the map through release,
 * called by whichever thread ends it.
 */
#include "AudioMusicStreamer.h"

#include <cstring>

#include "AudioFxStreamer.h"
#include "ClassHash.h"
#include "KivAssert.h"
#include "Memory.h"
#include "OggReader.h"
#include "WavReader.h"

namespace {

SingletonSlot<AudioMusicStreamer> s_slot;

constexpr int kDeviceRate = static_cast<int>(AudioMusicStreamer::kSampleRate);
// The per-frame gain in Q15 (what multiplies the samples) carries 16 more
// fraction bits while it ramps, so that slow fades move smoothly instead of
// in the steps a truncated Q15 increment would take.
constexpr int kRampBits = 16;
// A Q15 gain of at most 2.0 keeps sample x gain inside 32 bits.
constexpr int64_t kMaxGainQ15 = 65536;

// A gain that moves once per output frame and stops at limit. It is passed by reference, so it
// carries on without a jump when one buffer is mixed in several passes around a loop point.
struct Ramp {
  int64_t value;  // Q15 << kRampBits
  int64_t step;
  int64_t limit;
  bool rising;

  // Returns the gain from before the step, so the first frame plays at the starting gain. rising
  // tells on which side of limit an overshoot lies.
  int next() {
    const int current = static_cast<int>(value >> kRampBits);
    value += step;
    if (rising ? value > limit : value < limit) value = limit;
    return current;
  }
};

// Gain 0.5 gives 16384 in Q15 and 1073741824 in ramp units; the cap of 2.0 gives 2 to the power
// 32, which is why the ramp is 64 bits wide. The negated test also turns a NaN into 0.
int64_t rampUnits(double gain) {
  double q = gain * 32768.0;
  if (!(q > 0.0)) q = 0.0;
  if (q > kMaxGainQ15) q = kMaxGainQ15;
  return static_cast<int64_t>(q * (1 << kRampBits));
}

// Mixes n output frames of a C-channel source into acc (stereo). Direct: the
// source runs at the device rate. Otherwise linear interpolation from the
// source position `phase` in steps of `ratio` source frames; the frame after
// the last available one repeats it (only at the very end of the data).
template <int C, bool Direct>
void mixFrames(const int16_t* s, int avail, int n, double phase, double ratio, Ramp& ramp, int32_t* acc) {
  for (int i = 0; i < n; ++i) {
    const int g = ramp.next();
    int left, right;
    if constexpr (Direct) {
      left = s[i * C];
      right = C == 2 ? s[i * C + 1] : left;
    } else {
      // The position is computed from i afresh instead of being summed up, so rounding errors do
      // not build up. With phase 0 and ratio 0.5 (an 11,025 Hz source), frame 3 reads position
      // 1.5: halfway between source frames 1 and 2.
      const double p = phase + i * ratio;
      const int k = static_cast<int>(p);
      const float f = static_cast<float>(p - k);
      const int k1 = k + 1 < avail ? k + 1 : k;
      // The interpolated value lies between two 16-bit samples, so the
      // truncation cannot leave the integer range.
      const int a = s[k * C], b = s[k1 * C];
      left = static_cast<int>((b - a) * f + a);
      if constexpr (C == 2) {
        const int a2 = s[k * C + 1], b2 = s[k1 * C + 1];
        right = static_cast<int>((b2 - a2) * f + a2);
      } else {
        right = left;
      }
    }
    // Added, not assigned, since the streams share the accumulator. A sample of 10000 at gain 0.5
    // adds 10000 * 16384 >> 15 = 5000; at the cap, -32768 * 65536 just fits in 32 bits.
    acc[2 * i] += (left * g) >> 15;
    acc[2 * i + 1] += (right * g) >> 15;
  }
}

// Picks the mixFrames variant once per run, which keeps the channel and rate tests out of the
// sample loop. A channel count other than 2 is treated as mono.
void mixAny(int channels, bool direct, const int16_t* s, int avail, int n, double phase, double ratio,
            Ramp& ramp, int32_t* acc) {
  if (channels == 2) {
    if (direct)
      mixFrames<2, true>(s, avail, n, phase, ratio, ramp, acc);
    else
      mixFrames<2, false>(s, avail, n, phase, ratio, ramp, acc);
  } else {
    if (direct)
      mixFrames<1, true>(s, avail, n, phase, ratio, ramp, acc);
    else
      mixFrames<1, false>(s, avail, n, phase, ratio, ramp, acc);
  }
}

bool isWave(const AudioSource* source) {
  const auto* d = static_cast<const uint8_t*>(source->data);
  // The size test comes first because the comparisons read up to byte 11.
  return d && source->size >= 12 && std::memcmp(d, "RIFF", 4) == 0 && std::memcmp(d + 8, "WAVE", 4) == 0;
}

}  // namespace

AudioMusicStreamer* AudioMusicStreamer::getInstance() { return s_slot.get(Memory::HEAP_AUDIO); }

AudioMusicStreamer* AudioMusicStreamer::existingInstance() { return s_slot.existing(); }

void AudioMusicStreamer::deleteInstance() { s_slot.destroy(); }

AudioMusicStreamer::AudioMusicStreamer() = default;

uint32_t AudioMusicStreamer::getClassID() const { return classNameHash("AudioMusicStreamer"); }
const char* AudioMusicStreamer::getClassName() const { return "AudioMusicStreamer"; }

AudioMusicStreamer::~AudioMusicStreamer() {
  // The output's thread mixes under the mutex: stop it before taking it.
  if (m_output) m_output->close();
  ScopedLock lock(&m_mutex);
  delete m_output;
  m_output = nullptr;
  while (StreamMap::Node* entry = m_streams.first()) release(entry);
}

// The caller holds the mutex and must have fetched the entry's successor beforehand if it is
// walking the map. The sound bytes are left alone; only the record pointing to them goes.
void AudioMusicStreamer::release(StreamMap::Node* entry) {
  Stream* s = entry->value;
  m_streams.erase(entry);
  delete s->reader;
  delete s->source;
  delete s;
}

bool AudioMusicStreamer::play(const AudioName& name, Source* source, int loops, float fadeSpeed) {
  KIV_ASSERT(source != nullptr, "AudioMusicStreamer::play without a source");
  // Nothing changes here: a stream already held under the name plays on.
  if (!source) return true;
  ScopedLock lock(&m_mutex);
  SetHeap heap(Memory::HEAP_AUDIO);
  auto* stream = new Stream;
  stream->source = source;
  stream->loops = loops;
  // The cast gives both branches a common type. The result of open is not kept, since mixStream
  // asks isOpen() and ends the stream itself.
  stream->reader = isWave(source) ? static_cast<StreamReader*>(wAV::create()) : oGG::create();
  stream->reader->open(source);
  stream->targetGain = 1.0f;
  stream->fadeSpeed = fadeSpeed;
  // Only the start differs; the target is 1 either way. The stream also starts paused, so it is
  // not read until setPlaying or pauseAll unpauses it.
  stream->gain = fadeSpeed > 0.0f ? 0.0f : 1.0f;
  // Opened under the mutex, so a first callback on the output's thread waits until the stream is
  // in the map. If opening gives null, the next play tries again.
  if (!m_output) m_output = Platform::openAudioOutput(&AudioMusicStreamer::bufferDone, this);
  if (StreamMap::Node* held = m_streams.find(name)) release(held);
  m_streams.insert(stream, name);
  return true;
}

bool AudioMusicStreamer::stop(const AudioName& name, float fadeSpeed) {
  ScopedLock lock(&m_mutex);
  StreamMap::Node* entry = m_streams.find(name);
  if (!entry) return false;
  if (fadeSpeed <= 0.0f) {
    release(entry);
  } else {
    Stream* s = entry->value;
    // Marks that reaching gain 0 means release; a fade in also passes through 0 and must survive
    // it. The gain moves only while the stream is mixed, so a paused stream's fade out waits until
    // it is unpaused.
    s->stopping = true;
    s->targetGain = 0.0f;
    s->fadeSpeed = fadeSpeed;
  }
  return true;
}

bool AudioMusicStreamer::setPlaying(const AudioName& name, bool playing) {
  ScopedLock lock(&m_mutex);
  StreamMap::Node* entry = m_streams.find(name);
  if (!entry) return false;
  entry->value->paused = !playing;
  return true;
}

void AudioMusicStreamer::pauseAll(bool paused) {
  ScopedLock lock(&m_mutex);
  for (StreamMap::Node* entry = m_streams.first(); entry; entry = m_streams.next(entry))
    entry->value->paused = paused;
}

int AudioMusicStreamer::stopStreamsReading(const void* data, size_t size) {
  ScopedLock lock(&m_mutex);
  const auto* begin = static_cast<const uint8_t*>(data);
  const auto* end = begin + size;
  int stopped = 0;
  for (StreamMap::Node* entry = m_streams.first(); entry;) {
    StreamMap::Node* next = m_streams.next(entry);
    const Source* src = entry->value->source;
    const auto* b = static_cast<const uint8_t*>(src->data);
    // Ranges are half open: for bytes 1000 to 1100 a source starting at 1050 overlaps, one
    // starting at 1100 does not. The test for an equal start also catches an empty range on either
    // side, which the overlap test alone can miss.
    const bool overlaps = size == 0 ? b == begin : (b < end && begin < b + src->size) || b == begin;
    if (overlaps) {
      release(entry);
      ++stopped;
    }
    entry = next;
  }
  return stopped;
}

bool AudioMusicStreamer::hasStream(const AudioName& name) const {
  ScopedLock lock(&m_mutex);
  return m_streams.find(name) != nullptr;
}

int AudioMusicStreamer::streamCount() const {
  ScopedLock lock(&m_mutex);
  return static_cast<int>(m_streams.count());
}

void AudioMusicStreamer::bufferDone(int16_t* samples, int frames, void* self) {
  static_cast<AudioMusicStreamer*>(self)->mix(samples, frames);
}

bool AudioMusicStreamer::mix(int16_t* out, int frames) {
  ScopedLock lock(&m_mutex);
  while (frames > 0) {
    // The accumulator holds one buffer, so longer requests are split: with 1024-frame buffers,
    // 2500 frames are mixed as 1024, 1024 and 452.
    const int chunk = frames < Platform::kAudioBufferFrames ? frames : Platform::kAudioBufferFrames;
    std::memset(m_accumulator, 0, sizeof(int32_t) * 2 * chunk);
    for (StreamMap::Node* entry = m_streams.first(); entry;) {
      // The successor first: the entry may be released.
      StreamMap::Node* next = m_streams.next(entry);
      Stream* s = entry->value;
      // Tested before the pause flag, so a silent stream that is stopping goes even while paused.
      if (s->stopping && s->gain <= 0.0f) {
        release(entry);
      } else if (!s->paused && !mixStream(s, m_accumulator, chunk)) {
        release(entry);
      }
      entry = next;
    }
    for (int i = 0; i < 2 * chunk; ++i) {
      const int32_t v = m_accumulator[i];
      // Clamped only after all streams are summed: 30000 + 10000 - 15000 comes out as 25000, where
      // clamping on the way would have lost part of it.
      out[i] = static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
    }
    out += 2 * chunk;
    frames -= chunk;
  }
  return true;
}

bool AudioMusicStreamer::mixStream(Stream* s, int32_t* acc, int frames) {
  StreamReader* reader = s->reader;
  if (!reader->isOpen()) return false;
  const int channels = reader->channels();
  const int frameBytes = reader->frameBytes();
  const bool direct = reader->sampleRate() == kDeviceRate;
  const double ratio = static_cast<double>(reader->sampleRate()) / kDeviceRate;

  // Read once, so a setGain from another thread cannot change the gain between the ramp's start,
  // limit and step.
  const double outputGain = m_gain.load();
  double perFrame = 0.0;
  if (s->gain != s->targetGain) {
    perFrame = static_cast<double>(s->fadeSpeed) / kDeviceRate;
    if (s->targetGain < s->gain) perFrame = -perFrame;
  }
  Ramp ramp{rampUnits(s->gain * outputGain), 0, rampUnits(s->targetGain * outputGain), perFrame >= 0.0};
  // A fade of 1.0 per second gives 97391 ramp units per frame, about 1.49 in Q15. Whole Q15 steps
  // would make it 1 and the fade a third too slow.
  ramp.step = static_cast<int64_t>(perFrame * outputGain * 32768.0 * (1 << kRampBits));
  // Without a step the gain holds still for this run. s->gain is still advanced below if a fade is
  // under way.
  if (ramp.step == 0) ramp.limit = ramp.value;

  int done = 0;
  bool justRewound = false;
  while (done < frames) {
    const int want = frames - done;
    int needFrames = want;
    int consumeFrames = want;
    if (!direct) {
      // Consumed is what the position passes; needed reaches one frame beyond the last position,
      // for the interpolation. With phase 0, ratio 0.5 and 4 frames wanted, 2 are consumed but 3
      // needed.
      consumeFrames = static_cast<int>(s->phase + want * ratio);
      needFrames = static_cast<int>(s->phase + (want - 1) * ratio) + 2;
      // A fast source can pass more than it interpolates: at ratio 4, 4 frames need 14 but consume
      // 16. The reader can only advance over what it was asked for.
      if (needFrames < consumeFrames) needFrames = consumeFrames;
    }
    int bytes = needFrames * frameBytes;
    const int16_t* samples = reader->read(s->source, &bytes, &s->loops);
    if (!samples) {
      // The reader has already applied the loop rule, so 0 means finished. What was mixed before
      // this point stays in the accumulator and is heard.
      if (s->loops == 0) return false;
      // Rewound: the next pass continues in this same buffer. Data that
      // yields nothing even right after a rewind waits for the next buffer.
      if (justRewound) break;
      justRewound = true;
      continue;
    }
    justRewound = false;
    const int avail = bytes / frameBytes;
    int n = want;
    if (avail < needFrames) {
      // The end of the data: mix the frames it reaches and take what they
      // passed (all of it, unless a slow source still sits in its last frame).
      if (direct) {
        n = avail;
        consumeFrames = avail;
      } else {
        // With phase 0, ratio 0.5 and 3 frames left, a want of 10 mixes 6 and consumes all 3. A
        // want of 5 mixes 5 but passes only 2, so the last frame stays for the next call.
        n = 0;
        while (n < want && static_cast<int>(s->phase + n * ratio) < avail) ++n;
        const int passed = static_cast<int>(s->phase + n * ratio);
        consumeFrames = passed < avail ? passed : avail;
      }
    }
    mixAny(channels, direct, samples, avail, n, s->phase, ratio, ramp, acc + 2 * done);
    // Keeps the fraction for the next read. At the end of the data it also carries the overshoot:
    // 3 frames at ratio 2 over 5 available leave 3 * 2 - 5 = 1, so the next pass starts at frame 1
    // and the spacing holds across the loop.
    if (!direct) s->phase += n * ratio - consumeFrames;
    reader->advance(consumeFrames * frameBytes);
    done += n;
  }

  if (perFrame != 0.0) {
    float gain = static_cast<float>(s->gain + perFrame * done);
    // Landing exactly on the target matters: the fade test above compares for equality, and mix
    // releases a stopping stream once its gain is 0.
    if (perFrame > 0.0 ? gain > s->targetGain : gain < s->targetGain) gain = s->targetGain;
    s->gain = gain;
  }
  return true;
}

// Asks for existing instances, so freeing sound data does not create a streamer. Once it returns,
// neither mixer is still reading the bytes, as each stop waits for the mutex.
void stopAudioStreamsReading(const void* data, size_t size) {
  if (AudioMusicStreamer* music = AudioMusicStreamer::existingInstance())
    music->stopStreamsReading(data, size);
  if (AudioFxStreamer* fx = AudioFxStreamer::existingInstance()) fx->stopStreamsReading(data, size);
}
