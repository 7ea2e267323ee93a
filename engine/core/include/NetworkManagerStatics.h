// The network manager's class-wide data: one held object, empty after
// construction. Created only through its factory; the first one created is the
// process-wide statics object until it is deleted. Main thread only.
#pragma once

#include "SingletonSlot.h"
#include "SmartPointer.h"
#include "StaticData.h"

class NetworkManagerStatics : public StaticData {
 public:
  NetworkManagerStatics();
  ~NetworkManagerStatics() override;

  KIV_CLASS_ID(NetworkManagerStatics)

  // The process-wide statics object, or null.
  static NetworkManagerStatics* existingInstance();
  // Deletes the process-wide statics object, if any, and clears the slot.
  static void deleteInstance();

 private:
  SmartPointer m_held;
};
