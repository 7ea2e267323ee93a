// What a layer's parallax group needs of its actors: the primary (moving)
// flag each actor carries, the share of its range the primary covered in its
// last move, and following that share. The parallax actor class implements
// it; the group reaches it from a UIActor by dynamic_cast. Main thread only.
#pragma once

class UIParallaxMember {
 public:
  virtual ~UIParallaxMember() = default;
  virtual bool isParallaxPrimary() const = 0;
  virtual void setParallaxPrimary(bool primary) = 0;
  virtual float getMoveRatio() const = 0;
  virtual void follow(float ratio) = 0;
};
