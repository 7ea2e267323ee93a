#include "AudioResource.h"

uint32_t AudioResource::getClassID() const { return classNameHash("AudioResource"); }
