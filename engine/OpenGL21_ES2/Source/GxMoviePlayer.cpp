/*
 * Repeats step() on a worker thread until it answers false or the stop flag is set, and gives that
 * thread a sleep that others can cut short. The flag and the rate are atomics, while the wake
 * counter changes only under the mutex the sleeper holds.
 */
#include "GxMoviePlayer.h"

#include <chrono>

#include "CXvidDecoder.h"

namespace {
// Stacks below this are refused by the C library; the decoder needs little.
constexpr unsigned kStackBytes = 256 * 1024;
constexpr int kAboveNormal = 3;
}  // namespace

// The derived part is already gone here, so a subclass whose step() uses its own members has to
// stop the thread in its own destructor.
GxMoviePlayer::~GxMoviePlayer() { GxMoviePlayer::stop(); }

CXvidDecoder* GxMoviePlayer::create(const char* fileName) {
  CXvidDecoder* decoder = new CXvidDecoder();
  decoder->open(fileName);
  return decoder;
}

void GxMoviePlayer::start() {
  if (m_thread.hasThread()) return;
  if (!m_thread.create(&GxMoviePlayer::threadProc, kStackBytes, kAboveNormal, this)) return;
  m_thread.resume();
}

unsigned GxMoviePlayer::threadProc(void* argument) {
  auto* player = static_cast<GxMoviePlayer*>(argument);
  while (!player->m_stopFlag.load()) {
    if (!player->step()) break;
  }
  return 0;
}

void GxMoviePlayer::stop() {
  if (!m_thread.hasThread()) return;
  m_stopFlag.store(true);
  requestStop();
  wake();
  m_thread.release();
}

void GxMoviePlayer::setRate(float rate) {
  m_rate.store(rate);
  wake();
}

void GxMoviePlayer::wake() {
  {
    std::lock_guard<std::mutex> lock(m_wakeMutex);
    ++m_wakeCount;
  }
  m_wakeUp.notify_all();
}

void GxMoviePlayer::pacingWait(int32_t ms) {
  std::unique_lock<std::mutex> lock(m_wakeMutex);
  if (m_stopFlag.load()) return;
  // Snapshot taken under the lock, so a later wake cannot be missed; a spurious wakeup finds the
  // count unchanged and sleeps on.
  const uint32_t seen = m_wakeCount;
  auto woken = [&] { return m_wakeCount != seen || m_stopFlag.load(); };
  if (ms < 0) {
    m_wakeUp.wait(lock, woken);
  } else {
    m_wakeUp.wait_for(lock, std::chrono::milliseconds(ms), woken);
  }
}
