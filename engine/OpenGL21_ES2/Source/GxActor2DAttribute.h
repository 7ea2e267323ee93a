// The 2D state every 2D actor and UI actor shares: position, scale, skew,
// pivot, rotation, colour (bytes R, G, B, A), blend and colour-combine modes,
// a scene tree, a lazily computed local matrix, an optional transform parent,
// an owned key-frame animation and a shader name. Main thread only.
//
// The scene tree is no transform hierarchy: position and rotation changes
// reach the children as deltas; scale, skew, colour and alpha as the same
// absolute values. Only the transform parent composes matrices.
#pragma once
#include <cstdint>

#include "GxActor.h"
#include "GxActorAnimation.h"
#include "GxColour.h"
#include "KivWString.h"
#include "Matrix2D.h"
#include "Vector2.h"

class GxAnim2DAttribute;
class GxColourBuffer;

class GxActor2DAttribute : public GxActor {
 public:
  GxActor2DAttribute();
  // Unlinks from the parent and hands every child to that parent.
  ~GxActor2DAttribute() override;
  GxActor2DAttribute(const GxActor2DAttribute&) = delete;
  GxActor2DAttribute& operator=(const GxActor2DAttribute&) = delete;

  // Drops the animation; white opaque, origin, no rotation, scale 1, no
  // skew. Pivot, modes, shader name and tree links stay.
  void reset() override;
  // Runs the animation (colour merged through its mask, then position,
  // rotation, scale, skew), then recomputes a dirty matrix.
  void update(float seconds) override;
  virtual void setPosition(const Vector2& p);
  virtual void setScale(const Vector2& s);
  virtual void setSkew(const Vector2& k);
  virtual void setRotateCenter(const Vector2& c);
  virtual void setRotation(float radians);
  virtual Matrix2D& getWorldMatrix(Matrix2D& out);
  virtual Matrix2D& getLocalMatrix(Matrix2D& out);
  virtual bool reservedQuery(void*, void*) { return false; }
  virtual void setBlendMode(uint8_t mode) { m_blendMode = mode; }
  // Values above 2 are ignored.
  virtual void setColorBlend(uint8_t mode);
  virtual void setParent(GxActor2DAttribute* parent);
  virtual void bindShader();
  virtual void computeLocalMatrix();
  virtual void colorChanged() {}
  // The texture a sprite draws now (null for other actors): an ETC1 one with
  // a separate alpha plane selects the "ETC1A_" shader.
  virtual const GxColourBuffer* getDrawnTexture() const { return nullptr; }

  const Vector2* getPosition() const { return &m_position; }
  const Vector2* getScale() const { return &m_scale; }
  const Vector2* getSkew() const { return &m_skew; }
  const Vector2* getRotateCenter() const { return &m_pivot; }
  float getRotation() const { return m_rotation; }
  const uint8_t* getColor() const { return m_colour; }
  uint8_t getBlendMode() const { return m_blendMode; }
  uint8_t getColorBlend() const { return m_colorBlend; }
  // The colour bytes as GraphicsManager::setColour takes them.
  uint32_t getPackedColour() const;

  void setColor(const uint8_t rgba[4]);
  void setAlpha(uint8_t alpha);
  // Null only clears; otherwise the actor keeps its own copy (for a
  // GxAnim2DAttribute one made by GxAnim2DAttribute::copyFrom).
  void setAnimation(const GxActorAnimation* animation);
  GxActorAnimation* getAnimation() const { return m_pAnimation; }
  // The attached animation when it is a key-frame animation, else null.
  GxAnim2DAttribute* getKeyFrameAnimation() const;
  void setAnimName(const KivWString& name) { m_animName = name; }
  KivWString getAnimName() const { return m_animName; }
  void setShaderName(const KivWString& name) { m_shaderName = name; }
  const KivWString& getShaderName() const { return m_shaderName; }
  KivWString getEffectiveShaderName() const;

  GxActor2DAttribute* getParent() const { return m_pParent; }
  GxActor2DAttribute* getFirstChild() const { return m_pFirstChild; }
  GxActor2DAttribute* getNextSibling() const { return m_pNext; }
  GxActor2DAttribute* m_pTransformParent = nullptr;

 protected:
  bool isDirty() const { return m_dirty != 0; }

  GxActor2DAttribute* m_pParent = nullptr;
  GxActor2DAttribute* m_pFirstChild = nullptr;
  GxActor2DAttribute* m_pPrev = nullptr;
  GxActor2DAttribute* m_pNext = nullptr;
  Vector2 m_position{0, 0};
  Vector2 m_scale{1, 1};
  Vector2 m_skew{0, 0};
  Vector2 m_pivot{0, 0};
  float m_rotation = 0.0f;
  uint8_t m_colour[4] = {255, 255, 255, 255};
  uint8_t m_blendMode = 0;
  uint8_t m_colorBlend = 0;
  Matrix2D m_local;
  uint8_t m_dirty = 1;
  GxActorAnimation* m_pAnimation = nullptr;
  KivWString m_animName;
  KivWString m_shaderName{"Default"};
};
