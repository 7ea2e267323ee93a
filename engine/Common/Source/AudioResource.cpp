#include "AudioResource.h"

