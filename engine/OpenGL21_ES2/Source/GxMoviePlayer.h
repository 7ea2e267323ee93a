// The movie player interface and the records it fills. A player decodes on a
// thread of its own (one per playing movie); the main thread asks it for the
// stream's size and the newest decoded frame, changes the playback rate and
// stops it. CXvidDecoder is the implementation.
//
// Stopping is cooperative: stop() sets the stop flag, wakes the pacing wait
// and joins the thread outside every lock of the player; once it returns the
// thread has ended and never runs again.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "KivObject.h"
#include "Thread.h"

class CXvidDecoder;

// The stream's picture, known once its first header was decoded.
struct GxMovieInfo {
  float width = 0.0f;
  float height = 0.0f;
  float frameRate = 0.0f;
  uint32_t bytesPerPixel = 0;
};

// The newest decoded frame: pixels point into the player's ring (rows of
// `stride` pixels) and stay valid until the next getFrame or the player's end.
struct GxMovieFrame {
  float width = 0.0f;
  float height = 0.0f;
  uint32_t frameNumber = 0;  // frames made ready so far
  uint32_t bytesPerPixel = 0;
  const uint8_t* pixels = nullptr;
  uint32_t size = 0;  // stride x bytes per pixel x height
  uint32_t stride = 0;
  // Frames made ready so far, flushed ones too (frameNumber stands still
  // while the decoder flushes): a reader that saw this value has the picture.
  uint32_t readyTotal = 0;
};

class GxMoviePlayer : public KivObject {
 public:
  GxMoviePlayer() = default;
  // Stops a running thread (as stop() does).
  ~GxMoviePlayer() override;
  GxMoviePlayer(const GxMoviePlayer&) = delete;
  GxMoviePlayer& operator=(const GxMoviePlayer&) = delete;

  KIV_CLASS_ID(GxMoviePlayer)
  virtual const char* getClassName() const { return "GxMoviePlayer"; }

  // A new decoder that has opened the file; returned even when opening
  // failed (it then reports finished). Main thread.
  static CXvidDecoder* create(const char* fileName);

  // Creates the decoder thread (256 KiB stack, priority above normal, best
  // effort) and lets it run step() until that answers false or stop is asked.
  // Nothing when a thread already runs or cannot be created.
  void start() override;
  // Sets the stop flag, wakes the pacing wait and joins the thread. Callers
  // hold none of the player's locks. Nothing without a thread.
  virtual void stop();
  virtual void requestStop() { m_stopFlag.store(true); }
  virtual bool isFinished() const { return true; }
  virtual bool getInfo(GxMovieInfo& info) { return false; }
  virtual bool getFrame(GxMovieFrame& frame) { return false; }
  // 0 holds the clock (the pacing waits until woken), 1 is normal speed.
  // Wakes the pacing wait.
  virtual void setRate(float rate);
  virtual float getRate() const { return m_rate.load(); }
  virtual void stepOnce() { step(); }
  // One piece of work of the thread; false ends it.
  virtual bool step() { return false; }

  // The lock under which a reader copies the frame getFrame described; null
  // when the frames need none.
  virtual KivMutex* frameMutex() { return nullptr; }

  bool stopRequested() const { return m_stopFlag.load(); }
  bool hasThread() const { return m_thread.hasThread(); }

 protected:
  // Waits up to `ms` milliseconds, or until stop() or setRate() wakes it;
  // with `ms` < 0 until woken. Answers at once when stopping.
  void pacingWait(int32_t ms);
  void wake();

  std::atomic<bool> m_stopFlag{false};
  std::atomic<float> m_rate{0.0f};

 private:
  static unsigned threadProc(void* player);

  Thread m_thread;
  std::mutex m_wakeMutex;
  std::condition_variable m_wakeUp;
  uint32_t m_wakeCount = 0;  // guarded by m_wakeMutex
};
