// The headless GL fixture itself: an ES 2 context on a pbuffer that keeps
// its colour across presents and reads back what was drawn.
#include "GLTestContext.h"

#include <cstring>

// Checks the fixture the other GL tests rely on: the context's version and buffer sizes, the
// colour kept by a present, and the row order of read-back. Pixels and texels are written with
// plain GL calls and read through the gl helper, so an error in its addressing shows here first.
TEST_F(GLTest, IsAnEs2ContextOnA1024By768Pbuffer) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(std::strncmp(version, "OpenGL ES 2.0", 13), 0) << version;
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 1024);
  EXPECT_EQ(viewport[3], 768);
  GLint alpha = 0, depth = 0, stencil = 0;
  glGetIntegerv(GL_ALPHA_BITS, &alpha);
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetIntegerv(GL_STENCIL_BITS, &stencil);
  EXPECT_EQ(alpha, 8);
  EXPECT_GE(depth, 24);
  EXPECT_EQ(stencil, 8);
  EXPECT_EQ(&presenter(), &gl);
}

TEST_F(GLTest, ColourSurvivesAPresentAndReadsBackTopDown) {
  GLTestContext::clear({10, 20, 30, 255});
  glEnable(GL_SCISSOR_TEST);
  // Scissor rows count from the bottom, so row 767 of 768 is the top one, which pixel reads as y
  // 0.
  glScissor(0, 767, 1, 1);  // GL's top-left pixel
  GLTestContext::clear({200, 0, 0, 255});
  glDisable(GL_SCISSOR_TEST);
  gl.swapBuffers();
  EXPECT_EQ(gl.swapCount(), 1);
  EXPECT_EQ(gl.pixel(0, 0), (Rgba{200, 0, 0, 255}));
  EXPECT_EQ(gl.pixel(512, 400), (Rgba{10, 20, 30, 255}));
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

TEST_F(GLTest, ReadsATextureInUploadOrder) {
  const uint8_t texels[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  const auto back = gl.readTexture(tex, 2, 2);
  EXPECT_EQ(GLTestContext::texel(back, 2, 0, 0), (Rgba{1, 2, 3, 4}));
  // Texel (1, 1) of a 2 wide image starts at byte (1 * 2 + 1) * 4 = 12, which holds 13.
  EXPECT_EQ(GLTestContext::texel(back, 2, 1, 1), (Rgba{13, 14, 15, 16}));
  glDeleteTextures(1, &tex);
  GLint fbo = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
  // readTexture must leave the default framebuffer bound, or later draws would miss the pbuffer.
  EXPECT_EQ(fbo, 0);
}
