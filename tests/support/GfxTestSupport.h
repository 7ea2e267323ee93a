// Graphics tests on the headless GL: the shader map filled with the demo
// data's DefaultShaders (read straight from demo/DefaultShaders), and the
// graphics manager, shaders and map torn down after every case.
#pragma once
#include <string>
#include <vector>

#include "GLTestContext.h"

class ShaderGLSL;

// The text of a file; empty when it cannot be read.
std::string readTextFile(const std::string& path);
// Builds and registers a shader from a file (null when it does not parse);
// GfxTest deletes it at tear-down.
ShaderGLSL* loadShaderForTest(const std::string& path);

class GfxTest : public GLTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Loads every shader of demo/DefaultShaders and makes "Default" current.
  void loadDefaultShaders();
};
