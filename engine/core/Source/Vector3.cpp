/*
 * Euclidean length, and normalisation that divides by it.
 */
#include "Vector3.h"

#include <cmath>

float Vector3::length() const { return std::sqrt(x * x + y * y + z * z); }

// The length must not be 0; nothing here checks it.
Vector3 Vector3::normalised() const { return *this / length(); }
