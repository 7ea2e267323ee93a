// Zeroing of secrets (key bytes, cipher contexts) that the compiler may not
// drop as a dead store.
#pragma once
#include <cstddef>

void secureZero(void* data, size_t size);
