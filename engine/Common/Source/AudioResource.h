// AudioResource: the bytes of a sound bank ("brsar"); nothing is parsed.
#pragma once

#include "DataResource.h"

class AudioResource : public DataResource {
 public:
  uint32_t getClassID() const override;
  const char* getClassName() const override { return "AudioResource"; }
};
