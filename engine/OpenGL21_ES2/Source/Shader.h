// A GPU program as the engine and the game drive it: bind, unbind and
// uniforms set by name. The base binds nothing and sets nothing (every setter
// answers false). Main thread only, with the GL context current.
#pragma once
#include "KivObject.h"
#include "KivWString.h"
#include "Matrix2D.h"
#include "Matrix3D.h"
#include "Vector2.h"
#include "Vector3.h"

class Shader : public KivObject {
 public:
  virtual void bind() {}
  virtual void unbind() {}
  // Each answers true when the uniform exists and was set.
  virtual bool setFloat(const KivWString& name, float value) { return false; }
  virtual bool setVec2(const KivWString& name, const Vector2& v) { return false; }
  virtual bool setVec3(const KivWString& name, const Vector3& v) { return false; }
  // Sent as the 3 by 3 {a, b, 0, c, d, 0, tx, ty, 1}.
  virtual bool setMatrix2x3(const KivWString& name, const Matrix2D& m) { return false; }
  virtual bool setMatrix4(const KivWString& name, const Matrix3D& m) { return false; }
};
