// UIActorEffect: a particle effect in a UI layer (class "UIActorEffect",
// type code 4). It owns a GxActor2DEffect (its drawable, with this actor as
// transform parent) and borrows the 128-byte effect definition (a
// DataResource) and the texture cut into rows x cols cells (a
// GxImageResource) from the ResourceManager; both live at their resource
// levels. The effect is loaded when the actor joins its layer, follows the
// actor's place, scale, colour and rotation, and starts emitting again on
// the UI command "restart". Main thread only.
#pragma once
#include <cstdint>

#include "KivWString.h"
#include "UIActor.h"

class DataResource;
class GxActor2DEffect;
class GxImageResource;

class UIActorEffect : public UIActor {
 public:
  UIActorEffect();
  // Clears the effect actor's transform parent and deletes it (it leaves its
  // 2D layer).
  ~UIActorEffect() override;

  KIV_CLASS_ID(UIActorEffect)
  const char* getClassName() const override { return "UIActorEffect"; }
  int getActorType() const override { return 4; }
  // When w is writing: element "UIActor" with class="UIActorEffect".
  void serialize(Serializer& w) override { serializeWithClass(w); }

  // UIActor's; then the effect actor's scale, position (UI position + 2D
  // position), colour and rotation become this actor's. The effect actor
  // is advanced by the 2D layer it is in; only outside one is it advanced
  // here, so that it never runs twice in a frame.
  void update(float seconds) override;
  // applyVisibility(visible, own = true), then the effect actor's.
  void setVisible(bool visible) override;
  GxActor2D* getGxActor() override;
  GxActor2DEffect* getEffectActor() const { return m_pEffect; }
  // The effect actor goes before next's drawable (null: on top).
  void addToLayer(UILayer* layer, UIActor* next) override;
  // UIActor's; then, with a definition, a texture and rows and cols above 0,
  // the effect is loaded (GxParticleHolder::load: rows in the place of the
  // column count and cols in that of the row count, so rows divides the
  // picture's width and cols its height; fps as a float) and the actor's
  // rotation becomes the definition's direction. Then the effect actor is
  // appended to the layer's 2D layer.
  void setLayer(UILayer* layer) override;
  // The effect actor's own test at the point; neither the border nor the
  // visibility plays a part.
  using UIActor::hitTest;
  bool hitTest(const Vector2& point) override;
  // Takes the effect actor out of the 2D layer, then UIActor's.
  bool detach() override;

  // update(0), then the emission starts again.
  void restart();

  // The table of the .cpp; every other name goes to UIActor's.
  bool setAttribute(const UIAttribute& attribute) override;
  // The form for callers holding a pointer: null raises "NULL pointer passet
  // to UIActorEffect::setAttribute" and gives false.
  bool setAttribute(const UIAttribute* attribute);
  // "restart" runs restart and goes no further (neither the actor base nor
  // the listeners see it); any other command is UIActor's.
  void handleUICommand(UICommand& command) override;
  // UIActor's, then "resource" and "texture" (when named), "rows", "cols"
  // and "fps" (when above 0).
  void writeAttributes(Serializer& w) override;

  DataResource* getDefinition() const { return m_pDefinition; }
  GxImageResource* getTexture() const { return m_pTexture; }
  int32_t getRows() const { return m_rows; }
  int32_t getCols() const { return m_cols; }
  int32_t getFps() const { return m_fps; }

 private:
  void setDefinitionName(const KivWString& name);
  void setTextureName(const KivWString& name);
  void syncEffect();

  GxActor2DEffect* m_pEffect;
  DataResource* m_pDefinition = nullptr;
  KivWString m_definitionName;
  GxImageResource* m_pTexture = nullptr;
  KivWString m_textureName;
  int32_t m_rows = 0;
  int32_t m_cols = 0;
  int32_t m_fps = 0;
};
