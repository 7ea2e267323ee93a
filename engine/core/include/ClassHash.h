// The class identifier: a 32-bit hash of a NUL-terminated class name,
// h = h * 31 + b for each byte b taken as a signed 8-bit value, modulo 2^32.
// Null and "" give 0.
#pragma once
#include <cstdint>

constexpr uint32_t classNameHash(const char* name) {
  uint32_t h = 0;
  if (!name) return 0;
  for (; *name; ++name) h = h * 31u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*name)));
  return h;
}

// The class-name answers of a class that is registered or looked up by name,
// written once inside its body: KIV_CLASS_NAME(UIButton) overrides
// getClassID() (classNameHash("UIButton")) and getClassName() ("UIButton").
// KIV_CLASS_ID is the identifier alone, for classes whose base has no
// getClassName (the KivObject family outside tasks and resources).
#define KIV_CLASS_ID(Name) \
  uint32_t getClassID() const override { return classNameHash(#Name); }
#define KIV_CLASS_NAME(Name) \
  KIV_CLASS_ID(Name)         \
  const char* getClassName() const override { return #Name; }
