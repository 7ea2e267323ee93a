// Keeps message receivers by identifier (nothing registers one). Not on the
// task list: the kernel updates it directly; its update is empty. Singleton;
// main thread only.
#pragma once

#include "KivMap.h"
#include "KivObjectReceiver.h"
#include "Manager.h"

class MessageManager : public Manager {
 public:
  static MessageManager* getInstance();
  static MessageManager* existingInstance();
  // Frees the map's nodes, not the receivers.
  static void deleteInstance();

  uint32_t getClassID() const override;
  const char* getClassName() const override;

 private:
  MessageManager() = default;
  ~MessageManager() override = default;
  KivMap<KivObjectReceiver*, unsigned int> m_receivers;
};
