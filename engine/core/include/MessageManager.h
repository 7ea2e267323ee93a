// Keeps message receivers by identifier (nothing registers one). Not on the
// task list: the kernel updates it directly; its update is empty. Singleton;
// main thread only.
#pragma once

#include "KivMap.h"
#include "KivObjectReceiver.h"
#include "Manager.h"
#include "SingletonSlot.h"

class MessageManager : public Manager {
 public:
  static MessageManager* getInstance();
  static MessageManager* existingInstance();
  // Frees the map's nodes, not the receivers.
  static void deleteInstance();

  KIV_CLASS_NAME(MessageManager)

 private:
  friend class SingletonSlot<MessageManager>;
  MessageManager() = default;
  ~MessageManager() override = default;
  KivMap<KivObjectReceiver*, unsigned int> m_receivers;
};
