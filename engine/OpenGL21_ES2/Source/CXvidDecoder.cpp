/*
 * Plays a video stream through a small state machine that step() advances: initialise, decode
 * until the stream runs dry, flush what the codec holds back, done. A decode step tops up the byte
 * buffer, runs the codec until a picture lands in a ring slot, then waits until that picture is
 * due. getFrame() takes pictures from the ring, so its slots and indices change under m_mutex,
 * while the read position and the clock belong to whoever runs step(). open() prepares all of this
 * before the thread starts.
 */
#include "CXvidDecoder.h"

#include <cstdlib>
#include <cstring>

#include "GxColourBuffer.h"
#include "IOFile.h"
#include "Memory.h"
#include "PlatformClock.h"
#include "SaturatingCast.h"

namespace {

// A negative width becomes 0 first, because converting it straight to uint64_t would give a huge
// number.
uint32_t powerOfTwoAtLeast(int32_t width) {
  return uint32_t(GxColourBuffer::powerOfTwo(width > 0 ? uint64_t(width) : 0));
}

// The texture a picture becomes must fit the texture size cap; a wide
// (side-by-side) picture becomes a texture of half its width.
bool pictureFitsTexture(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return false;
  // A width of 1024 is checked as it is; 2048 counts as side by side and is checked as 1024.
  const int64_t textureWidth = width > CXvidDecoder::kMaxPlainWidth ? width / 2 : width;
  return GxColourBuffer::isValidSize(uint64_t(textureWidth), uint64_t(height));
}

}  // namespace

CXvidDecoder::CXvidDecoder() { resetRecords(); }

CXvidDecoder::~CXvidDecoder() { close(); }

// xvidcore checks the version in each record it is given, so clearing a record must be followed by
// setting it again. Clearing m_create also forgets the handle: call destroyXvid() first if a
// decoder exists.
void CXvidDecoder::resetRecords() {
  std::memset(&m_create, 0, sizeof m_create);
  m_create.version = kXvidVersion;
  std::memset(&m_frame, 0, sizeof m_frame);
  m_frame.version = kXvidVersion;
  m_frame.output.csp = XVID_CSP_RGBA;
}

int CXvidDecoder::initDecoder(bool allowOptimisations, int debug, xvid_dec_create_t* create) {
  xvid_gbl_info_t info{};
  info.version = kXvidVersion;
  xvid_global(nullptr, XVID_GBL_INFO, &info, nullptr);
  // Zero means the caller leaves the thread count to xvidcore's own report; open() does so.
  if (create->num_threads == 0) create->num_threads = info.num_threads;
  xvid_gbl_init_t init{};
  init.version = kXvidVersion;
  // Flags of 0 let xvidcore detect the processor's features; the force bit alone, with no feature
  // named, leaves it with plain C code.
  init.cpu_flags = allowOptimisations ? 0u : unsigned(XVID_CPU_FORCE);
  init.debug = debug;
  xvid_global(nullptr, XVID_GBL_INIT, &init, nullptr);
  return xvid_decore(nullptr, XVID_DEC_CREATE, create, nullptr);
}

// On failure, whatever was already allocated or opened stays until the next close(), which the
// next open() and the destructor both run. The state is still idle then and m_finished still true,
// as close() left them.
bool CXvidDecoder::open(const char* fileName, bool startThread) {
  close();
  if (!fileName) return false;
  m_buffer = static_cast<uint8_t*>(Memory::allocate(kBufferBytes + kBufferPad, Memory::HEAP_CURRENT, 16));
  if (!m_buffer) return false;
  std::memset(m_buffer, 0, kBufferBytes + kBufferPad);
  m_file = new IOFile();
  if (!m_file->open(KivWString(fileName), 0)) return false;
  m_create.width = 0;
  m_create.height = 0;
  m_create.num_threads = 0;
  if (initDecoder(true, 0, &m_create) != 0) {
    // A null handle keeps destroyXvid() from destroying a decoder that was never created.
    m_create.handle = nullptr;
    return false;
  }
  // step() does nothing while the stop flag is set, so the flag is cleared before the initialise
  // step; the thread then starts in the decode state.
  m_stopFlag.store(false);
  m_state.store(kInitialise);
  step();
  if (startThread) start();
  return true;
}

void CXvidDecoder::close() {
  // The thread ends first, outside the mutex; only then do its buffers go.
  GxMoviePlayer::stop();
  ScopedLock lock(&m_mutex);
  destroyXvid();
  if (m_file) {
    m_file->release();
    delete m_file;
    m_file = nullptr;
  }
  if (m_buffer) {
    std::memset(m_buffer, 0, kBufferBytes + kBufferPad);
    Memory::free(m_buffer);
    m_buffer = nullptr;
  }
  m_readPos = 0;
  freeRing();
  m_finished.store(true);
  m_width = m_height = 0;
  m_available = 0;
  m_firstFill = true;
  m_infoKnown = false;
  m_stride = 0;
  m_state.store(kIdle);
  // Comes after destroyXvid(), which still needs the handle that this clears.
  resetRecords();
}

// Takes no lock itself: callers hold m_mutex. The null check makes a second call harmless, as when
// close() follows a finished flush.
void CXvidDecoder::destroyXvid() {
  if (!m_create.handle) return;
  xvid_decore(m_create.handle, XVID_DEC_DESTROY, nullptr, nullptr);
  m_create.handle = nullptr;
}

// Callers hold m_mutex. Index and count are reset with the slots, so getFrame() finds nothing
// ready instead of a freed slot.
void CXvidDecoder::freeRing() {
  for (uint8_t*& slot : m_ring) {
    std::free(slot);
    slot = nullptr;
  }
  m_readIndex = 0;
  m_readyCount = 0;
}

bool CXvidDecoder::getInfo(GxMovieInfo& info) {
  ScopedLock lock(&m_mutex);
  if (!m_infoKnown) return false;
  info.width = float(m_width);
  info.height = float(m_height);
  info.frameRate = m_frameRate;
  info.bytesPerPixel = kBytesPerPixel;
  return true;
}

bool CXvidDecoder::getFrame(GxMovieFrame& frame) {
  ScopedLock lock(&m_mutex);
  if (m_readyCount == 0 || !m_ring[m_readIndex]) return false;
  // Skips to the newest frame but leaves it counted, so it can be handed out again. With
  // m_readIndex 2 and three ready, the index goes 2, 0, 1 and the count ends at 1.
  while (m_readyCount > 1) {
    m_readIndex = (m_readIndex + 1) % kRingSize;
    --m_readyCount;
  }
  if (!m_ring[m_readIndex]) return false;
  frame.width = float(m_width);
  frame.height = float(m_height);
  frame.frameNumber = m_framesDecoded;
  frame.bytesPerPixel = kBytesPerPixel;
  // Points into the ring and is no copy, so it holds only as long as the caller keeps the mutex.
  frame.pixels = m_ring[m_readIndex];
  frame.stride = m_stride;
  frame.size = m_stride * kBytesPerPixel * uint32_t(m_height);
  frame.readyTotal = m_readyTotal.load();
  return true;
}

bool CXvidDecoder::step() {
  if (m_stopFlag.load()) return false;
  switch (m_state.load()) {
    case kInitialise: {
      ScopedLock lock(&m_mutex);
      m_frameRate = 30.0f;
      m_finished.store(false);
      m_infoKnown = false;
      m_dueTime = 0.0f;
      m_clock = 0.0f;
      std::memset(&m_frame, 0, sizeof m_frame);
      m_frame.version = kXvidVersion;
      m_frame.output.csp = XVID_CSP_RGBA;
      m_framesDecoded = 0;
      m_readIndex = 0;
      m_readyCount = 0;
      // The clock adds up differences from this stamp, so it must be set before the first
      // advanceClock().
      m_stamp = Platform::timeMs();
      m_state.store(kDecode);
      return true;
    }
    case kDecode:
      refillStream();
      // Reading the file can take a while, so a stop request is looked for again before decoding.
      if (m_stopFlag.load()) return true;
      if (!decodeFrames()) m_state.store(kFlush);
      advanceClock();
      if (m_pacing.load()) pace();
      return true;
    case kFlush:
      if (!flushFrames()) m_state.store(kDone);
      advanceClock();
      return true;
    case kDone:
      return false;
    default:
      return true;
  }
}

// Keeps the m_available unread bytes starting at m_readPos. Once more than half the buffer is
// used, the rest moves to the front: with m_readPos at 600000, 448576 bytes move and up to 600000
// are read in behind them. The move leaves m_available alone, since it counts unread bytes only.
void CXvidDecoder::refillStream() {
  if (!m_file || !m_buffer) return;
  if (m_firstFill) {
    m_available = int32_t(m_file->read(kBufferBytes, m_buffer));
    m_readPos = 0;
    m_firstFill = false;
    return;
  }
  if (m_readPos <= kRefillThreshold) return;
  const uint32_t consumed = m_readPos;
  std::memmove(m_buffer, m_buffer + consumed, kBufferBytes - consumed);
  m_readPos = 0;
  if (!m_file->eof()) m_available += int32_t(m_file->read(consumed, m_buffer + (kBufferBytes - consumed)));
}

int CXvidDecoder::claimSlot() {
  // A full ring gives up its newest frame only once a picture replaces it: a
  // call that makes none (the end of the stream) keeps it ready.
  const int free = m_readyCount == kRingSize ? kRingSize - 1 : m_readyCount;
  // With m_readIndex 1 and one frame ready this is slot 2; with three ready it is slot 0, the
  // newest.
  return (m_readIndex + free) % kRingSize;
}

int CXvidDecoder::decodeOne(int slot, void* bitstream, int length, xvid_dec_stats_t* stats) {
  ScopedLock lock(&m_mutex);
  if (m_stopFlag.load() || !m_create.handle) return -1;
  m_frame.bitstream = bitstream;
  m_frame.length = length;
  m_frame.output.plane[0] = m_ring[slot];
  // m_stride counts pixels, xvidcore wants bytes: 1024 pixels make 4096.
  m_frame.output.stride[0] = int(kBytesPerPixel * m_stride);
  // Before the first header there is nowhere to write a picture.
  m_frame.output.csp = m_ring[slot] ? XVID_CSP_RGBA : XVID_CSP_NULL;
  std::memset(stats, 0, sizeof *stats);
  stats->version = kXvidVersion;
  return xvid_decore(m_create.handle, XVID_DEC_DECODE, &m_frame, stats);
}

bool CXvidDecoder::takeHeader(int width, int height) {
  ScopedLock lock(&m_mutex);
  // A picture that grows in either direction no longer fits the ring.
  if (width <= m_width && height <= m_height) return true;
  if (!pictureFitsTexture(width, height)) return false;
  const uint32_t stride = powerOfTwoAtLeast(width);
  const size_t bytes = size_t(kBytesPerPixel) * stride * size_t(height);
  // Frames of the old size go with their slots, since the new stride would misread them.
  freeRing();
  m_width = width;
  m_height = height;
  m_infoKnown = true;
  m_stride = stride;
  // Every picture fills the first `width` pixels of each row, and no slot is
  // handed out before a picture is in it: only the padding past them, which
  // goes up with the texture, needs clearing.
  const size_t rowBytes = size_t(kBytesPerPixel) * stride;
  const size_t pictureRowBytes = size_t(kBytesPerPixel) * size_t(width);
  for (uint8_t*& slot : m_ring) {
    slot = static_cast<uint8_t*>(std::malloc(bytes));
    // Slots allocated before the failure are released by decodeFrames(), which frees the ring on
    // false.
    if (!slot) return false;
    // With a width of 720 and a stride of 1024, 304 pixels or 1216 bytes per row are left to
    // clear.
    if (pictureRowBytes == rowBytes) continue;
    for (size_t row = 0; row < size_t(height); ++row)
      std::memset(slot + row * rowBytes + pictureRowBytes, 0, rowBytes - pictureRowBytes);
  }
  return true;
}

void CXvidDecoder::pictureReady() {
  ScopedLock lock(&m_mutex);
  // When a full ring had its newest frame replaced, the count stays at 3 while m_readyTotal still
  // rises, which shows a reader that there is a new picture.
  if (m_readyCount < kRingSize) ++m_readyCount;
  m_readyTotal.fetch_add(1);
}

// Runs the codec until one picture is out, the data is nearly used up or the codec stops
// consuming. False sends step() on to the flush state.
bool CXvidDecoder::decodeFrames() {
  bool result = true;
  for (;;) {
    int slot;
    {
      ScopedLock lock(&m_mutex);
      if (m_stopFlag.load()) return true;
      slot = claimSlot();
    }
    xvid_dec_stats_t stats;
    const int used = decodeOne(slot, m_buffer ? m_buffer + m_readPos : nullptr, m_available, &stats);
    // A header is reported with a negative type, so it never counts as a picture below.
    if (stats.type == XVID_TYPE_VOL && !takeHeader(stats.data.vol.width, stats.data.vol.height)) {
      ScopedLock lock(&m_mutex);
      freeRing();
      return false;
    }
    const bool picture = stats.type > 0;
    if (picture) {
      {
        ScopedLock lock(&m_mutex);
        if (m_framesDecoded > 1 && stats.data.vop.time_base > 0)
          m_frameRate =
              float(m_framesDecoded) * float(stats.data.vop.time_increment) / float(stats.data.vop.time_base);
        ++m_framesDecoded;
        // Written as a negated test so that a NaN rate falls back to 30 as well; the division
        // below needs a positive rate.
        if (!(m_frameRate > 0.0f)) m_frameRate = 30.0f;
        // Counted from the start of the stream: at 30 frames a second the third picture is due at
        // 100 ms.
        m_dueTime = float(m_framesDecoded) * 1000.0f / m_frameRate;
      }
      pictureReady();
    }
    if (used < 1) {
      result = false;
      if (used < 0) {
        m_finished.store(true);
        m_available = 0;
      } else {
        m_available = 1;
      }
    } else {
      // The codec may report more bytes than it was given; the limit keeps m_readPos within the
      // data read.
      const int32_t taken = used < m_available ? used : m_available;
      m_readPos += uint32_t(taken);
      m_available -= taken;
    }
    if (m_available < 0) m_available = 0;
    // A call that only read a header goes round again; fewer than two bytes left ends the step, so
    // that the next one can refill.
    if (picture || m_available < 2 || !result) return result;
  }
}

bool CXvidDecoder::flushFrames() {
  // xvidcore hands out what it holds back (the last reference picture) one
  // call at a time; a few calls without a picture and without an end mean it
  // has nothing more.
  for (int idle = 0; idle < 4; ++idle) {
    int slot;
    {
      ScopedLock lock(&m_mutex);
      slot = claimSlot();
    }
    xvid_dec_stats_t stats;
    // A null stream with length -1 asks xvidcore for a picture it still holds.
    const int result = decodeOne(slot, nullptr, -1, &stats);
    const bool picture = stats.type > 0;
    if (picture) pictureReady();
    if (result < 0) {
      m_finished.store(true);
      ScopedLock lock(&m_mutex);
      destroyXvid();
      return false;
    }
    // One picture per step: the state stays at flush, so the next step asks again.
    if (picture) return true;
  }
  m_finished.store(true);
  ScopedLock lock(&m_mutex);
  // Only the codec goes; the ring stays, so the last frames can still be fetched until close().
  destroyXvid();
  return false;
}

void CXvidDecoder::advanceClock() {
  const uint32_t now = Platform::timeMs();
  // The unsigned difference survives the timer's wrap: from 4294967290 to 10 is 16 ms, which at
  // rate 2 moves the clock by 32.
  m_clock += float(now - m_stamp) * m_rate.load();
  m_stamp = now;
}

void CXvidDecoder::pace() {
  // The clock runs at the rate of each stretch of the wait, so time spent
  // paused never counts at the rate that follows it.
  float rate = m_rate.load();
  for (;;) {
    if (m_stopFlag.load()) return;
    const uint32_t now = Platform::timeMs();
    m_clock += float(now - m_stamp) * rate;
    m_stamp = now;
    rate = m_rate.load();
    const int64_t clock = saturatingCast<int64_t>(m_clock);
    const int64_t due = saturatingCast<int64_t>(m_dueTime);
    // Measured anew after each wait, because playback time and real time differ: at rate 0.5 a 100
    // ms wait moves the clock by only 50.
    if (due <= clock) return;
    // With the clock held (rate 0) only setRate or stop ends the wait.
    pacingWait(rate > 0.0f ? int32_t(due - clock > 1000 ? 1000 : due - clock) : -1);
  }
}
