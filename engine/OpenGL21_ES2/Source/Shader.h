// A GPU program as the engine and the game drive it: bind, unbind and
// uniforms set by name. The base binds nothing and sets nothing (every setter
// answers false). Main thread only, with the GL context current.
#pragma once
#include "KivObject.h"
#include "KivWString.h"

class Shader : public KivObject {
 public:
  virtual void bind() {}
  virtual void unbind() {}
  // Each answers true when the uniform exists and was set.
  virtual bool setFloat(const KivWString& name, float value) { return false; }
  virtual bool setVec2(const KivWString& name, float x, float y) { return false; }
  virtual bool setVec3(const KivWString& name, float x, float y, float z) { return false; }
  // {a, b, c, d, tx, ty} of a 2 by 3 affine matrix, sent as a 3 by 3.
  virtual bool setMatrix2x3(const KivWString& name, const float m[6]) { return false; }
  // 16 floats, column-major.
  virtual bool setMatrix4(const KivWString& name, const float m[16]) { return false; }
};
