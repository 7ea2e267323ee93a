// UIActor: one element of a UI layer: a 2D actor (GxActor2DAttribute) that is
// also a UIObject. It adds a UI position with anchors to its parent (or to
// the 1024 by 768 screen), a hit rectangle (the border), focusable, enabled
// and visible flags, an input mode, the attributes of the UI file that set
// these and the 2D transform, and "playAnim". The base draws nothing: the
// actor classes that draw own engine drawables (getGxActor) and put them into
// their layer's GxLayer2D in setLayer / addToLayer and take them out in
// detach. It also keeps animation events of its own (from its element of the
// UI file), which fire while its key-frame animation of the id they name
// plays. Main thread only.
//
// Two positions: the UI position (setPosition / getPosition here), where the
// layout puts the actor, and the 2D base's position (setTranslate, moved by
// key-frame animations), an extra translation on top of it.
#pragma once
#include <cstdint>
#include <vector>

#include "GxActor2DAttribute.h"
#include "GxAnim.h"
#include "KivList.h"
#include "KivMap.h"
#include "UIEvent.h"
#include "UIObject.h"
#include "Vector2.h"

class GxActor2D;
class GxAnim2DAttribute;
class GxAnimEvent;
class TiXmlElement;
class UILayer;

class UIActor : public GxActor2DAttribute, public UIObject {
 public:
  // Input modes: a disabled actor of mode 0 swallows presses that hit it;
  // mode 1 is never hit-tested; 2 is the normal mode.
  static constexpr int32_t kInputSwallow = 0;
  static constexpr int32_t kInputIgnored = 1;
  static constexpr int32_t kInputNormal = 2;

  using AnimEventMap = KivMap<GxAnimEvent*, KivWString>;

  UIActor();
  // An actor still in a layer leaves it first; its animation events are
  // deleted.
  ~UIActor() override;

  KIV_CLASS_ID(UIActor)
  // When w is writing: element "UIActor", writeAttributes.
  void serialize(Serializer& w) override;
  void render(const Matrix3D&) override {}
  // applyVisibility(visible, own = true).
  void setVisible(bool visible) override;
  // The 2D parent; then the parent's visibility (own = false) and the UI
  // position again, which re-derives the anchor offset against it.
  void setParent(GxActor2DAttribute* parent) override;
  // Translate by UI position + 2D position, then scale, skew and rotation,
  // each about the rotate centre; the matrix is clean afterwards.
  void computeLocalMatrix() override;
  void colorChanged() override {}

  virtual const char* getClassName() const { return "UIActor"; }
  // 0 here; text and text field 1, button 2, timer 3, effect 4, movie 5,
  // parallax 6.
  virtual int getActorType() const { return 0; }
  // One "AnimEvent" element per own animation event, in key order: "id",
  // "type" (the type name), "frames" (each with at most two decimals,
  // joined by ","; only when there are frames), "params" (joined by ",";
  // only when there are params).
  virtual void writeAnimEvents(Serializer& w);
  virtual void loadResources() {}
  virtual void releaseResources() {}
  // The actor's inner drawable; null here.
  virtual GxActor2D* getGxActor() { return nullptr; }
  // Re-places the drawables after UILayer::reorderActor, before those of
  // next (null: on top). Empty here.
  virtual void addToLayer(UILayer* layer, UIActor* next) {}
  // Records the layer (drawing classes then add their drawables to it).
  virtual void setLayer(UILayer* layer) { m_pLayer = layer; }
  // The UI position.
  virtual Vector2 getPosition() const { return m_uiPosition; }
  // False without a key-frame animation. Otherwise appends, in key order,
  // each own event whose third parameter is the current animation's id,
  // whose type shares a bit with mask and one of whose frames the last
  // update crossed; true when anything was appended.
  virtual bool collectAnimEvents(KivList<GxAnim::TriggeredEvent>& out, uint8_t mask);
  // Whether the point lies strictly inside the border moved by UI position
  // + 2D position; false while invisible (rotation and scale play no part).
  virtual bool hitTest(const Vector2& point);
  bool hitTest(float x, float y) { return hitTest(Vector2(x, y)); }
  // Stores the visible flag (own: the actor itself, not its parent, caused
  // the change; the base does not look at it).
  virtual void applyVisibility(bool visible, bool own);
  // (0, 0) here; actors with content give their size.
  virtual Vector2 getSize() const { return Vector2(0, 0); }
  // When anchored, setAnchorOffset with the current offset; then every UI
  // child's relayout.
  virtual void relayout();
  // Forgets the layer; true.
  virtual bool detach();

  // The table of the .cpp; every other name goes to UIObject's.
  bool setAttribute(const UIAttribute& attribute) override;
  // "playAnim": a copy of the manager's animation named by the param,
  // unpaused and restarted (a name the library lacks leaves no animation);
  // not passed on. Any other command is UIObject's.
  void handleUICommand(UICommand& command) override;
  // As UIObject's, except that a disabled actor's "buttonPress" and
  // "buttonRelease" handlers answer every key.
  void handleUIEvent(KivUIEvent::UIEvent& event) override;
  // UIObject's, then position, translate, scale, rotate (when not 0),
  // rotateCenter, skew, the flags, colorBlend, initAnim, the animation events.
  void writeAttributes(Serializer& w) override;

  // The UI position; the anchor offset follows it; UI descendants move by
  // the same delta. (Hides the 2D base's setPosition on purpose: that one is
  // setTranslate.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
  void setPosition(Vector2 point);
#pragma GCC diagnostic pop
  // UI position += delta, for this actor and every UI descendant.
  void translateBy(const Vector2& delta);
  // The 2D base's position.
  void setTranslate(const Vector2& p) { GxActor2DAttribute::setPosition(p); }
  void setParentAnchor(const Vector2& anchor);
  void setLocalAnchor(const Vector2& anchor);
  // UI position = offset + parent anchor point - local anchor point.
  void setAnchorOffset(const Vector2& offset);
  const Vector2& getAnchorOffset() const { return m_anchorOffset; }
  const Vector2& getParentAnchor() const { return m_parentAnchor; }
  const Vector2& getLocalAnchor() const { return m_localAnchor; }
  bool isAnchored() const { return m_anchored; }
  // The parent UIActor's size, else the screen's (1024, 768).
  Vector2 getParentSize() const;

  // The decimal number at the start of text; with a '%' a percentage of
  // base, then a '+' or '-' right after the '%' adds or subtracts the whole
  // number after it; rounded down, clamped to the int range.
  static int parseRelativeSize(const char* text, int base);

  UILayer* getLayer() const { return m_pLayer; }
  bool isVisible() const { return m_uiVisible; }
  void hide() { setVisible(false); }
  bool isFocusable() const { return m_focusable; }
  void setFocusable(bool focusable) { m_focusable = focusable; }
  int32_t getInputMode() const { return m_inputMode; }
  void setInputMode(int32_t mode) { m_inputMode = mode; }
  bool isEnabled() const { return m_enabled; }
  void setEnabled(bool enabled) { m_enabled = enabled; }
  void setBorder(float x, float y, float width, float height);
  const float* getBorder() const { return m_border; }
  // Takes the event under id (true); false when the id is present (the
  // caller keeps the event).
  bool addAnimEvent(const KivWString& id, GxAnimEvent* event);
  const AnimEventMap& getAnimEvents() const { return m_animEvents; }
  // The key-frame animation playing, or null.
  GxAnim2DAttribute* getKeyFrameAnimation() const;

 protected:
  // When w is writing: element "UIActor" with "class" = getClassName(), then
  // writeAttributes (for the actor classes a UI file names by class).
  void serializeWithClass(Serializer& w);

 private:
  // The point the parent anchor names, and the local anchor's.
  Vector2 parentAnchorPoint() const;
  Vector2 localAnchorPoint() const;
  // Every child in the 2D tree that is a UIActor.
  template <class Fn>
  void forEachUIChild(Fn fn) const;
  bool setNumbers(const UIAttribute& attribute);

  bool m_anchored = false;
  Vector2 m_anchorOffset{0, 0};
  Vector2 m_parentAnchor{0, 0};
  Vector2 m_localAnchor{0, 0};
  UILayer* m_pLayer = nullptr;
  float m_border[4] = {0, 0, 0, 0};
  bool m_focusable = false;
  bool m_enabled = true;
  bool m_uiVisible = true;
  AnimEventMap m_animEvents;
  Vector2 m_uiPosition{0, 0};
  int32_t m_inputMode = kInputNormal;
};

// The UI events of triggered animation events, appended in order: each of
// type "event" with at least one param, named by its first param, for the
// second param's id or else ownId.
void appendUIEventsOf(const KivList<GxAnim::TriggeredEvent>& triggered, const KivWString& ownId,
                      std::vector<KivUIEvent::UIEvent>& out);

// Reads the "AnimEvent" children of element into the actor's own events
// (the animation events' reader, inserting by addAnimEvent; a second event
// of one id is logged there and dropped). Null arguments do nothing.
void parseUIActorAnimEvents(UIActor* actor, TiXmlElement* element);
