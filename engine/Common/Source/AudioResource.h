// AudioResource: the bytes of a sound bank ("brsar"); nothing is parsed.
#pragma once

#include "DataResource.h"

class AudioResource : public DataResource {
 public:
  KIV_CLASS_NAME(AudioResource)
};
