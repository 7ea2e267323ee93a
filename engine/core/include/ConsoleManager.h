// The frame-rate counter task: exists only during the shut-down sequence in
// this system. Singleton; its creation adds it to the task list, which owns
// it. Main thread only.
#pragma once

#include "KivList.h"
#include "Manager.h"
#include "SingletonSlot.h"

class ConsoleLayerBase;

class ConsoleManager : public Manager {
 public:
  // Created on first call and added to the task list.
  static ConsoleManager* getInstance();
  // Null when there is none (also after the task list deleted it).
  static ConsoleManager* existingInstance();

  KIV_CLASS_NAME(ConsoleManager)

  // Counts frames; every 10th frame sets the frames per second from the time
  // of the last 10 (kept when that time is 0); then PerfMonitor::roll().
  void update(unsigned int ms) override;
  float getFramesPerSecond() const { return m_framesPerSecond; }

 private:
  friend class SingletonSlot<ConsoleManager>;
  ConsoleManager();
  ~ConsoleManager() override;

  uint32_t m_frameCount = 0;
  float m_framesPerSecond = 0.0f;
  float m_accumulatedSeconds = 0.0f;
  KivList<ConsoleLayerBase*> m_layers;
};
