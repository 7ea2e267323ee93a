/*
 * Works out the largest accepted texture side once and keeps it in s_maxSide, where fits() and
 * later callers read it.
 */
#include "GxTextureLimit.h"

#include <GLES2/gl2.h>

#include "GLCheck.h"
#include "GxColourBuffer.h"

namespace {

uint32_t glMaxTextureSize() {
  GLint size = 0;
  KIV_GL(glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size));
  return size > 0 ? uint32_t(size) : 0;
}

GxTextureLimit::QueryFn s_query = nullptr;
uint32_t s_maxSide = 0;  // 0: not asked yet

}  // namespace

namespace GxTextureLimit {

uint32_t maxSide() {
  if (!s_maxSide) {
    const uint32_t gl = (s_query ? s_query : &glMaxTextureSize)();
    // A GL answer of 0 is tested first, since it would otherwise win as the smaller value and
    // refuse every size.
    s_maxSide = gl && gl < GxColourBuffer::kMaxTextureSize ? gl : GxColourBuffer::kMaxTextureSize;
  }
  return s_maxSide;
}

bool fits(uint64_t width, uint64_t height) {
  const uint32_t limit = maxSide();
  return width >= 1 && height >= 1 && width <= limit && height <= limit;
}

QueryFn setQuery(QueryFn query) {
  const QueryFn previous = s_query;
  s_query = query;
  s_maxSide = 0;
  return previous;
}

}  // namespace GxTextureLimit
