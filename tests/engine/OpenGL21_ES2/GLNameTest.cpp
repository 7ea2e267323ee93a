// The GL name holders: each kind makes a name GL knows and deletes it once;
// a name of a lost context is forgotten, never deleted (its number may stand
// for a new object by then).
#include "GLName.h"

#include <functional>
#include <string>

#include "GLTestContext.h"

namespace {

class GLNameTest : public GLTest {};

// A texture, framebuffer, renderbuffer or buffer name is an object for GL
// only once it was bound; programs and shaders are objects from the start.
struct KindCase {
  std::function<void(GLuint)> bind;
  GLboolean (*isObject)(GLuint);
};

template <class Holder, class... Args>
void checkHolder(const std::string& kind, const KindCase& c, Args... args) {
  SCOPED_TRACE(kind);
  GLuint first = 0;
  {
    Holder holder;
    first = holder.create(args...);
    ASSERT_NE(first, 0u);
    c.bind(first);
    EXPECT_TRUE(c.isObject(first));

    // Moved: the new holder owns it, the old one holds nothing.
    Holder moved(std::move(holder));
    EXPECT_EQ(holder.get(), 0u);
    EXPECT_EQ(moved.get(), first);

    // create lets the old one go.
    const GLuint second = moved.create(args...);
    c.bind(second);
    EXPECT_FALSE(c.isObject(first));
    EXPECT_TRUE(c.isObject(second));
    moved.reset();
    EXPECT_FALSE(c.isObject(second));
    EXPECT_EQ(moved.get(), 0u);
  }

  // After a lost context: the old name is left alone by create and by the
  // destructor. Here the context lives on, so GL still knows the object.
  GLuint old = 0;
  {
    Holder holder;
    old = holder.create(args...);
    c.bind(old);
    markGLContextLost();
    EXPECT_TRUE(holder.isStale());
    const GLuint fresh = holder.create(args...);
    c.bind(fresh);
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(c.isObject(old));
    EXPECT_FALSE(holder.isStale());
    markGLContextLost();
  }
  EXPECT_TRUE(c.isObject(old));

  // Released: the caller owns it.
  Holder holder;
  const GLuint released = holder.create(args...);
  c.bind(released);
  EXPECT_EQ(holder.release(), released);
  holder.reset();
  EXPECT_TRUE(c.isObject(released));
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

}  // namespace

TEST_F(GLNameTest, EveryKindMakesDeletesAndForgetsItsNames) {
  checkHolder<GLTextureName>("texture", {[](GLuint n) { glBindTexture(GL_TEXTURE_2D, n); }, glIsTexture});
  checkHolder<GLFramebufferName>("framebuffer",
                                 {[](GLuint n) { glBindFramebuffer(GL_FRAMEBUFFER, n); }, glIsFramebuffer});
  checkHolder<GLRenderbufferName>(
      "renderbuffer", {[](GLuint n) { glBindRenderbuffer(GL_RENDERBUFFER, n); }, glIsRenderbuffer});
  checkHolder<GLBufferName>("buffer", {[](GLuint n) { glBindBuffer(GL_ARRAY_BUFFER, n); }, glIsBuffer});
  checkHolder<GLProgramName>("program", {[](GLuint) {}, glIsProgram});
  checkHolder<GLShaderName>("shader", {[](GLuint) {}, glIsShader}, GLenum(GL_VERTEX_SHADER));
}

TEST_F(GLNameTest, AbandonForgetsWithoutDeleting) {
  GLTextureName holder;
  const GLuint name = holder.create();
  glBindTexture(GL_TEXTURE_2D, name);
  holder.abandon();
  EXPECT_EQ(holder.get(), 0u);
  EXPECT_TRUE(glIsTexture(name));
}
