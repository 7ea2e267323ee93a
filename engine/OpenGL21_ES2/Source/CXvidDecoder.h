// The movie player over xvidcore: a raw MPEG-4 Part 2 stream read from an
// IOFile in 1 MiB chunks, decoded to RGBA into a ring of three frames that
// the decoder mutex guards, paced to the stream's frame rate times the
// playback rate.
//
// Threads: open(), close(), getInfo(), getFrame(), setRate() and the
// destructor on the main thread; step() on the decoder thread (or, with the
// thread off, on the caller: fuzzing and benchmarks).
#pragma once
#include <xvid.h>

#include <atomic>
#include <cstdint>

#include "GxMoviePlayer.h"
#include "Thread.h"

class IOFile;

class CXvidDecoder : public GxMoviePlayer {
 public:
  static constexpr int kXvidVersion = XVID_MAKE_VERSION(1, 3, 0);
  static constexpr uint32_t kBufferBytes = 1024 * 1024;
  // xvidcore reads whole words past the length it is given.
  static constexpr uint32_t kBufferPad = 64;
  static constexpr uint32_t kRefillThreshold = 512 * 1024;
  static constexpr int kRingSize = 3;
  static constexpr uint32_t kBytesPerPixel = 4;
  // Wider streams carry their alpha in the right half.
  static constexpr int32_t kMaxPlainWidth = 1024;

  enum State : int { kInitialise = 0, kDecode = 1, kFlush = 2, kDone = 3, kIdle = 4 };

  CXvidDecoder();
  // close().
  ~CXvidDecoder() override;

  KIV_CLASS_NAME(CXvidDecoder)

  // Closes what was open, opens the file (relative names under the data root,
  // archives first), creates the xvid decoder, runs the initialise step on
  // the caller and, with startThread, starts the decoder thread. False for a
  // null name, a file that does not open or a decoder xvidcore refuses; the
  // decoder then reports finished.
  bool open(const char* fileName, bool startThread = true);
  // Stops the thread (joined, no lock held), then under the mutex destroys
  // the xvid decoder, closes the file and frees the buffers.
  void close();
  void stop() override { close(); }

  bool isFinished() const override { return m_finished.load(); }
  // False until the stream's first header was decoded.
  bool getInfo(GxMovieInfo& info) override;
  // The newest ready frame (older ready ones are dropped); the same frame
  // until a newer one is ready. False with none ready.
  bool getFrame(GxMovieFrame& frame) override;
  bool step() override;

  // The mutex under which the ring is written and read; a reader holds it
  // while it copies the frame that getFrame described.
  KivMutex* frameMutex() override { return &m_mutex; }
  // Off: step() never sleeps until a frame is due (benchmarks, fuzzing).
  void setPacing(bool on) { m_pacing.store(on); }
  int state() const { return m_state.load(); }
  // Frames made ready so far, flushed ones too.
  uint32_t readyTotal() const { return m_readyTotal.load(); }

  // The xvid set-up: global info and initialisation, then the decoder
  // creation; xvidcore's result (0 on success).
  static int initDecoder(bool allowOptimisations, int debug, xvid_dec_create_t* create);

 private:
  void resetRecords();
  void refillStream();
  bool decodeFrames();
  bool flushFrames();
  void advanceClock();
  void pace();
  // Target slot for the next picture: a full ring gives up its newest
  // unshown frame when a picture lands there. Under the mutex.
  int claimSlot();
  // One xvid decode call into the slot under the mutex; -1 when stopping.
  int decodeOne(int slot, void* bitstream, int length, xvid_dec_stats_t* stats);
  // A new stream header: false when the picture is refused or the ring
  // cannot be allocated.
  bool takeHeader(int width, int height);
  void pictureReady();
  void freeRing();
  void destroyXvid();

  xvid_dec_create_t m_create{};
  xvid_dec_frame_t m_frame{};
  IOFile* m_file = nullptr;
  uint8_t* m_buffer = nullptr;
  uint32_t m_readPos = 0;
  int32_t m_available = 0;
  bool m_firstFill = true;

  KivMutex m_mutex;
  // Guarded by m_mutex.
  uint8_t* m_ring[kRingSize] = {};
  int m_readIndex = 0;
  int m_readyCount = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
  bool m_infoKnown = false;
  uint32_t m_stride = 0;
  float m_frameRate = 30.0f;
  uint32_t m_framesDecoded = 0;

  std::atomic<bool> m_finished{true};
  std::atomic<int> m_state{kIdle};
  std::atomic<bool> m_pacing{true};
  std::atomic<uint32_t> m_readyTotal{0};
  // Decoder thread only (the initialise step on the caller before it starts).
  float m_dueTime = 0.0f;
  float m_clock = 0.0f;
  uint32_t m_stamp = 0;
};
