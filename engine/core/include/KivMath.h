// Small maths helpers shared by the maths types and the particle system.
#pragma once

// Approximate 1/sqrt(x): the bit-level first guess and one Newton step with
// 0.4999 (within 0.2 % for positive normal floats).
float fastInvSqrt(float x);
