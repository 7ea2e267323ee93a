/*
 * Clears memory through explicit_bzero, which dead-store elimination leaves in place.
 */
#include "SecureZero.h"

#include <string.h>

void secureZero(void* data, size_t size) { explicit_bzero(data, size); }
