// Every drawable of the 2D engine. Main thread only.
#pragma once
#include "KivObject.h"

struct Matrix3D;

class GxActor : public KivObject {
 public:
  virtual void reset() {}
  virtual void update(float seconds) {}
  virtual void render(const Matrix3D& viewProjection) {}
  virtual void setVisible(bool visible) { m_visible = visible ? 1 : 0; }
  bool isVisible() const { return m_visible != 0; }

 protected:
  uint8_t m_visible = 1;
};
