// Holders of class-wide data, created through their factories.
#pragma once

#include "KivObject.h"
#include "SmartPointer.h"

class StaticData : public KivObject {
 public:
  uint32_t getClassID() const override = 0;
};
