// What a layer's parallax group needs of its actors: the primary (moving)
// flag each actor carries, the share of its range the primary covered in its
// last move (per axis), and following that share. The parallax actor class
// implements it; the group reaches it from a UIActor by dynamic_cast. Main
// thread only.
#pragma once
#include "Vector2.h"

class UIParallaxMember {
 public:
  virtual ~UIParallaxMember() = default;
  virtual bool isParallaxPrimary() const = 0;
  virtual void setParallaxPrimary(bool primary) = 0;
  virtual Vector2 getMoveRatio() const = 0;
  virtual void follow(const Vector2& ratio) = 0;
};
