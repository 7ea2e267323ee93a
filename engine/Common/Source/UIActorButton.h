// UIActorButton: the UI actor for everything that shows a sprite (buttons,
// icons, pictures, nine-grid panels). It is a UIActorText, so it can carry
// a label, and owns a GxActor2DSprite drawn beneath the label (transform
// parent: this actor). The sprite resource is fetched by name when the
// layer loads its actors' resources and dropped when it releases them (the
// resource lives at its resource level; the button does not own it). The
// hit rectangle follows the sprite's frame size, the hit test goes down to
// the sprite's pixels, and the sprite animation's "event" animation events
// become UI events handed to this actor's own handlers. A nine-grid is
// sized from a style of the UI manager, kept by id and looked up at every
// set-up (a removed style counts as none). Main thread only.
#pragma once
#include <cstdint>

#include "UIActorText.h"

class GxActor2DSprite;
class UIStyle;

class UIActorButton : public UIActorText {
 public:
  UIActorButton();
  // Deletes the sprite (which leaves its 2D layer), then UIActorText's.
  ~UIActorButton() override;

  KIV_CLASS_ID(UIActorButton)
  void serialize(Serializer& w) override { serializeAs(w); }
  // UIActorText's update (label, marquee), then the sprite animation (see
  // the .cpp).
  void update(float dt) override;
  void setVisible(bool visible) override;
  void setBlendMode(uint8_t mode) override;
  void setColorBlend(uint8_t mode) override;
  // A labelled button tints its label, an unlabelled one its sprite; either
  // way the animation is selected again (restarted) at the next update.
  void colorChanged() override;

  const char* getClassName() const override { return "UIActorButton"; }
  int getActorType() const override { return 2; }
  // The sprite resource of the name when the sprite has none; then the
  // frame and the animation are applied again at the next update.
  void loadResources() override;
  // The sprite lets its resource go.
  void releaseResources() override;
  // The sprite (the lowest drawable).
  GxActor2D* getGxActor() override;
  // Sprite, then label, before next's drawable.
  void addToLayer(UILayer* layer, UIActor* next) override;
  // The sprite joins the layer's GxLayer2D, then UIActorText's (the label).
  void setLayer(UILayer* layer) override;
  // The border grown by the border padding, strictly inside, then the
  // sprite's pixel test (see the .cpp).
  bool hitTest(const Vector2& point) override;
  // The sprite's frame size with a sprite resource, else (0, 0).
  Vector2 getSize() const override;
  // A nine-grid's total size again from its width and height texts, then
  // UIActorText's.
  void relayout() override;
  bool detach() override;

  bool setAttribute(const UIAttribute& attribute) override;
  // Null raises "NULL pointer passet to UIActorButton::setAttribute" and
  // gives false.
  bool setAttribute(const UIAttribute* attribute);
  // UIActorText's; "spriteAnim" (when set); with a resource name
  // "spriteResource" and, for a repeat not 0, "spriteRepeat" ("inf" or
  // "%g"); with a nine-grid style "grid9" and "grid9Size" ("%g,%g").
  void writeAttributes(Serializer& w) override;

  GxActor2DSprite* getSprite() const { return m_pSprite; }
  // The sprite resource name last given.
  const KivWString& getSpriteName() const { return m_spriteName; }
  const KivWString& getSpriteAnimName() const { return m_animName; }
  // Applied at the next update that finds a current animation.
  void setSpriteAnimFrame(float frame);
  // Only the sprite's alpha (and its children's).
  void setSpriteAlpha(uint8_t alpha);
  // Applied to the current animation at every update.
  void setPauseAnim(bool paused) { m_pauseAnim = paused ? 1 : 0; }
  float getRepeat() const { return m_repeat; }
  float getPixelLevelDetection() const { return m_pixelLevel; }
  const Vector2& getBorderPadding() const { return m_borderPadding; }
  const Vector2& getPointPadding() const { return m_pointPadding; }
  int32_t getGrid9Width() const { return m_grid9Width; }
  int32_t getGrid9Height() const { return m_grid9Height; }
  bool isGrid9RetryPending() const { return m_grid9Retry != 0; }

 private:
  // The manager's style of the kept id, null when none.
  UIStyle* grid9Style() const;
  void setupGrid9(UIStyle* style);
  void applyGrid9Size(int32_t width, int32_t height);
  void fetchSpriteResource();
  // The sprite animation's "event" events as UI events to this actor.
  void dispatchAnimEvents();

  uint8_t m_grid9Retry = 0;
  KivWString m_grid9StyleId;
  KivWString m_grid9WidthText;
  KivWString m_grid9HeightText;
  GxActor2DSprite* m_pSprite;
  KivWString m_spriteName;
  KivWString m_animName;
  uint8_t m_animDirty = 0;
  float m_animFrame = 0;
  uint8_t m_framePending = 0;
  uint8_t m_pauseAnim = 0;
  float m_repeat = 0;
  uint8_t m_repeatPending = 0;
  float m_pixelLevel = 0.1f;
  Vector2 m_pointPadding{0, 0};
  Vector2 m_borderPadding{0, 0};
  int32_t m_grid9Width = 0;
  int32_t m_grid9Height = 0;
};
