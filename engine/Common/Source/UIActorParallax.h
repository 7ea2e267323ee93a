// UIActorParallax: one plane of a layer's parallax group (class
// "UIActorParallax", type code 6): a picture larger than the 1024 by 768
// screen, drawn by its children, that pans within the screen. The screen's
// code moves the group's primary plane (moveBy); every other plane then
// moves by the same share of its own range (follow), or, in shear mode,
// skews instead of moving. A plane joins its layer's group in setLayer and
// leaves it in detach. Main thread only.
#pragma once
#include "UIActor.h"
#include "UIParallaxMember.h"

class UIActorParallax : public UIActor, public UIParallaxMember {
 public:
  UIActorParallax() = default;
  ~UIActorParallax() override = default;

  KIV_CLASS_ID(UIActorParallax)
  const char* getClassName() const override { return "UIActorParallax"; }
  int getActorType() const override { return 6; }
  // When w is writing: element "UIActor" with class="UIActorParallax".
  void serialize(Serializer& w) override { serializeWithClass(w); }

  // "size" (exactly two numbers w,h; another count is ignored), "primary",
  // "reversed", "shear" (bools); true for each of them. Everything else is
  // UIActor's.
  bool setAttribute(const UIAttribute& attribute) override;
  // The form for callers holding a pointer: null raises "NULL pointer passet
  // to UIActorParallax::setAttribute" and gives false.
  bool setAttribute(const UIAttribute* attribute);
  // UIObject's attributes (not UIActor's), then "position" and "size" as
  // "%4.2f,%4.2f", "visible", "enabled", and primary="true" for the primary.
  void writeAttributes(Serializer& w) override;

  // UIActor's; then joins the layer's parallax group, and becomes its
  // primary when the primary flag is set.
  void setLayer(UILayer* layer) override;
  // Leaves the layer's parallax group when still in it (the layer drops its
  // members itself before it detaches them), then UIActor's.
  bool detach() override;

  // size := (w, h); range := (1024 - w, 768 - h).
  void setSize(float w, float h);
  Vector2 getSize() const override { return m_size; }
  const Vector2& getRange() const { return m_range; }
  const Vector2& getShearSkew() const { return m_shearSkew; }

  // The screen code's entry point: moveTo(UI position + delta), the delta
  // negated for a reversed plane that is not the primary.
  void moveBy(float dx, float dy);
  // Clamps each axis: below the range to the range, else above 0 to 0.
  // Without shear: the move ratio of each axis with a negative range is
  // the share of the range covered (the others keep theirs), the UI
  // position becomes the clamped point and, for the primary, every other
  // plane of the group follows. With shear nobody follows: a horizontal
  // move (negative x range) adds a vertical skew of -0.5 * dx / (height /
  // 2), else a vertical one a horizontal skew of -0.5 * dy / (width / 2),
  // and the plane moves by half the move (mirrored vertically), kept within
  // its range; a move with neither range negative, or whose divisor is 0, is
  // dropped.
  void moveTo(float x, float y);
  void moveTo(const Vector2& p) { moveTo(p.x, p.y); }

  // UIParallaxMember: the primary flag, the last move ratio, and following
  // the primary: moveTo(UI position + (-range) * ratio), the ratio negated
  // for a reversed plane that is not the primary.
  bool isParallaxPrimary() const override { return m_primary; }
  void setParallaxPrimary(bool primary) override { m_primary = primary; }
  Vector2 getMoveRatio() const override { return m_moveRatio; }
  void follow(const Vector2& ratio) override;
  void follow(float rx, float ry) { follow(Vector2(rx, ry)); }

  bool isReversed() const { return m_reversed; }
  void setReversed(bool reversed) { m_reversed = reversed; }
  bool isShear() const { return m_shear; }
  void setShear(bool shear) { m_shear = shear; }

 private:
  // A reversed plane that is not the primary goes the other way.
  bool goesTheOtherWay() const { return m_reversed && !m_primary; }
  void shearTo(float x, float y);

  bool m_primary = false;
  bool m_reversed = false;
  bool m_shear = false;
  Vector2 m_size{0, 0};
  Vector2 m_range{0, 0};
  Vector2 m_moveRatio{0, 0};
  Vector2 m_shearSkew{0, 0};
};
