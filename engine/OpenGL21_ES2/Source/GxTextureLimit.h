// The largest texture side the image decoders accept from data: the smaller
// of GxColourBuffer::kMaxTextureSize and the GL's GL_MAX_TEXTURE_SIZE. The GL
// is asked once (on first use after start or after a new query is set); a
// GL that answers nothing (no context) leaves kMaxTextureSize. Sizes are
// refused before any texture exists. Main thread only.
#pragma once
#include <cstdint>

namespace GxTextureLimit {

// The GL's largest texture side, 0 when unknown.
using QueryFn = uint32_t (*)();

uint32_t maxSide();
// True when both sides are between 1 and maxSide().
bool fits(uint64_t width, uint64_t height);
// Replaces the GL query (for tests); returns the previous one, null restores
// the GL query. The next maxSide() asks again.
QueryFn setQuery(QueryFn query);

}  // namespace GxTextureLimit
