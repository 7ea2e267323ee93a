/*
 * Keeps an actor's position, scale, skew, rotation and colour, optionally driven by an animation
 * it owns, and turns them into a matrix. Actors form a tree through m_pParent, and a setter that
 * sees a change pushes it down to the children at once. Matrices are combined along a separate
 * link, m_pTransformParent. The geometry setters only mark the matrix dirty; it is rebuilt in
 * update or when it is asked for.
 */
#include "GxActor2DAttribute.h"

#include <cstring>

#include "GraphicsManager.h"
#include "GxAnim2DAttribute.h"
#include "GxTexture.h"

GxActor2DAttribute::GxActor2DAttribute() = default;

GxActor2DAttribute::~GxActor2DAttribute() {
  // Children are not deleted with their parent: they move up to the grandparent, or become roots
  // when there is none.
  GxActor2DAttribute* grandparent = m_pParent;
  setParent(nullptr);
  for (GxActor2DAttribute* child = m_pFirstChild; child;) {
    // setParent rewrites the child's m_pNext, so the next sibling has to be read first.
    GxActor2DAttribute* next = child->m_pNext;
    child->setParent(grandparent);
    child = next;
  }
  m_pFirstChild = nullptr;
  delete m_pAnimation;
  m_pAnimation = nullptr;
}

// Goes through the normal setters, so children are changed too wherever a value differs. The
// pivot, the parent, the blend mode and the shader name stay as they are.
void GxActor2DAttribute::reset() {
  delete m_pAnimation;
  m_pAnimation = nullptr;
  const uint8_t white[4] = {255, 255, 255, 255};
  setColor(white);
  setPosition(Vector2(0, 0));
  setRotation(0);
  setScale(Vector2(1, 1));
  setSkew(Vector2(0, 0));
  m_dirty = 1;
}

void GxActor2DAttribute::update(float seconds) {
  if (m_pAnimation) {
    m_pAnimation->update(seconds);
    // Once the animation is paused or past its end, the actor keeps the values last applied and
    // can be changed by hand again.
    if (!m_pAnimation->isPastEnd() && !m_pAnimation->isPaused()) {
      const GxColour anim = m_pAnimation->getColour(), mask = m_pAnimation->getColourMask();
      const uint32_t own = GxColour(m_colour[0], m_colour[1], m_colour[2], m_colour[3]).toRGBA32();
      // Bits set in the mask come from the animation, the rest from the actor. With mask
      // 0x000000FF, animation 0x11223380 and own colour 0xFF804020 the result is 0xFF804080: only
      // the lowest byte, alpha, is animated.
      const uint32_t merged = (anim.toRGBA32() & mask.toRGBA32()) | (own & ~mask.toRGBA32());
      const uint8_t rgba[4] = {uint8_t(merged >> 24), uint8_t(merged >> 16), uint8_t(merged >> 8),
                               uint8_t(merged)};
      setColor(rgba);
      setPosition(m_pAnimation->getTranslation());
      setRotation(m_pAnimation->getRotation());
      setScale(m_pAnimation->getScale());
      setSkew(m_pAnimation->getSkew());
    }
  }
  if (m_dirty) {
    m_dirty = 0;
    computeLocalMatrix();
  }
}

void GxActor2DAttribute::setPosition(const Vector2& p) {
  if (p == m_position) {
    m_position = p;
    return;
  }
  // Children hold positions in the same space as the parent and move by the same step: a parent
  // going from x 10 to 15 takes a child at 3 to 8. The step must be computed before m_position is
  // overwritten.
  const Vector2 delta = p - m_position;
  for (GxActor2DAttribute* c = m_pFirstChild; c; c = c->m_pNext) c->setPosition(c->m_position + delta);
  m_dirty = 1;
  m_position = p;
}

void GxActor2DAttribute::setScale(const Vector2& s) {
  if (s == m_scale) {
    m_scale = s;
    return;
  }
  // Unlike position and rotation, scale is handed down as an absolute value, so a child's own
  // scale is replaced.
  for (GxActor2DAttribute* c = m_pFirstChild; c; c = c->m_pNext) c->setScale(s);
  m_dirty = 1;
  m_scale = s;
}

void GxActor2DAttribute::setSkew(const Vector2& k) {
  if (k == m_skew) {
    m_skew = k;
    return;
  }
  for (GxActor2DAttribute* c = m_pFirstChild; c; c = c->m_pNext) c->setSkew(k);
  m_dirty = 1;
  m_skew = k;
}

void GxActor2DAttribute::setRotation(float radians) {
  if (radians != m_rotation) {
    const float delta = radians - m_rotation;
    // Children turn by the difference and keep their angle relative to the parent: 0 to 0.5 here
    // takes a child from 0.2 to 0.7.
    for (GxActor2DAttribute* c = m_pFirstChild; c; c = c->m_pNext) c->setRotation(c->m_rotation + delta);
    m_dirty = 1;
  }
  m_rotation = radians;
}

void GxActor2DAttribute::setRotateCenter(const Vector2& c) {
  m_pivot = c;
  m_dirty = 1;
}

void GxActor2DAttribute::setColorBlend(uint8_t mode) {
  // Modes above 2 are ignored and the previous one stays.
  if (mode < 3) m_colorBlend = mode;
}

void GxActor2DAttribute::setColor(const uint8_t rgba[4]) {
  // An unchanged colour stops here, so children that were given a different colour since then keep
  // it.
  if (std::memcmp(rgba, m_colour, 4) == 0) return;
  std::memcpy(m_colour, rgba, 4);
  colorChanged();
  for (GxActor2DAttribute* c = m_pFirstChild; c; c = c->m_pNext) c->setColor(rgba);
}

void GxActor2DAttribute::setAlpha(uint8_t alpha) {
  if (alpha == m_colour[3]) return;
  m_colour[3] = alpha;
  colorChanged();
  for (GxActor2DAttribute* c = m_pFirstChild; c; c = c->m_pNext) c->setAlpha(alpha);
}

uint32_t GxActor2DAttribute::getPackedColour() const {
  // Red ends up in the lowest byte, the reverse of the word built in update: {255, 128, 0, 255}
  // packs to 0xFF0080FF.
  return uint32_t(m_colour[0]) | uint32_t(m_colour[1]) << 8 | uint32_t(m_colour[2]) << 16 |
         uint32_t(m_colour[3]) << 24;
}

void GxActor2DAttribute::setAnimation(const GxActorAnimation* animation) {
  // Copy before deleting: the animation handed in may be our own.
  GxActorAnimation* copy = animation ? animation->clone() : nullptr;
  delete m_pAnimation;
  m_pAnimation = copy;
}

GxAnim2DAttribute* GxActor2DAttribute::getKeyFrameAnimation() const {
  return dynamic_cast<GxAnim2DAttribute*>(m_pAnimation);
}

namespace {
bool drawsWithAlphaPlane(const GxColourBuffer* texture) {
  const auto* etc1 = dynamic_cast<const GxTextureETC1*>(texture);
  return etc1 && etc1->getFormat() == GxTextureETC1::kWithAlpha;
}
}  // namespace

KivWString GxActor2DAttribute::getEffectiveShaderName() const {
  if (drawsWithAlphaPlane(getDrawnTexture())) return KivWString("ETC1A_") + m_shaderName;
  return m_shaderName;
}

// Unlinks the actor from its old sibling list and puts it at the front of the new one, so the
// latest child comes first. Position and the other attributes are not adjusted to the new parent.
void GxActor2DAttribute::setParent(GxActor2DAttribute* parent) {
  if (parent == m_pParent) return;
  if (m_pParent) {
    if (m_pPrev)
      m_pPrev->m_pNext = m_pNext;
    else if (m_pParent->m_pFirstChild == this)
      m_pParent->m_pFirstChild = m_pNext;
    if (m_pNext) m_pNext->m_pPrev = m_pPrev;
  }
  m_pPrev = nullptr;
  if (parent) {
    m_pNext = parent->m_pFirstChild;
    if (m_pNext) m_pNext->m_pPrev = this;
    parent->m_pFirstChild = this;
  } else {
    m_pNext = nullptr;
  }
  m_pParent = parent;
}

void GxActor2DAttribute::bindShader() {
  GraphicsManager* gm = GraphicsManager::getInstance();
  // The plain name without a copy: this runs for every actor of every frame.
  if (drawsWithAlphaPlane(getDrawnTexture()))
    gm->setShader(getEffectiveShaderName());
  else
    gm->setShader(m_shaderName);
}

// Applies position, scale, skew and rotation in that fixed order, leaving out neutral parts. Scale
// and rotation are each wrapped in a move to the pivot and back; skew is not.
void GxActor2DAttribute::computeLocalMatrix() {
  Matrix2D m;
  m.translate(m_position);
  if (!(m_scale == Vector2(1, 1))) {
    m.translate(m_pivot);
    m.scale(m_scale);
    m.translate(-m_pivot.x, -m_pivot.y);
  }
  if (!(m_skew == Vector2(0, 0))) m *= Matrix2D(1, m_skew.x, m_skew.y, 1, 0, 0);
  if (m_rotation != 0.0f) {
    m.translate(m_pivot);
    m.rotate(m_rotation);
    m.translate(-m_pivot.x, -m_pivot.y);
  }
  m_local = m;
}

Matrix2D& GxActor2DAttribute::getLocalMatrix(Matrix2D& out) {
  // The flag stays set here, so the matrix is rebuilt on each request until update clears it, and
  // callers get a current one even if update has not run.
  if (m_dirty) computeLocalMatrix();
  out = m_local;
  return out;
}

Matrix2D& GxActor2DAttribute::getWorldMatrix(Matrix2D& out) {
  out.identity();
  // Recurses up the transform links, outermost matrix first. m_pParent is not consulted, as its
  // changes have already been pushed into this actor's own values.
  if (m_pTransformParent) m_pTransformParent->getWorldMatrix(out);
  Matrix2D local;
  out *= getLocalMatrix(local);
  return out;
}
