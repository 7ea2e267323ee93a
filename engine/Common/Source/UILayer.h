// UILayer: one page of user interface: an ordered set of UI actors (owned;
// the oldest first, the newest on top) drawn through an owned GxLayer2D,
// with a keyboard focus, a pointer capture and a parallax group. It is a
// GxLayer (the graphics manager updates and renders it) and a UIObject. Its
// UIManager sends it input events; it hit-tests its actors, captures the
// pressed one, turns a release inside it into "stylusTap", moves the focus
// and delivers the events its actors' animations trigger. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "GxLayer.h"
#include "KivList.h"
#include "UIObject.h"

class GxLayer2D;
class UIActor;

class UILayer : public GxLayer, public UIObject {
 public:
  using ActorList = KivList<UIActor*>;

  // The layer's group of parallax actors (not owned), in the order added.
  // Data errors are logged and change nothing.
  class Parallax {
   public:
    // "This actor has already been added" when present.
    void add(UIActor* actor);
    // "This actor has already been removed" when absent.
    void remove(UIActor* actor);
    // Moves the primary flag to actor; "The primary actor is not available
    // in the current list" when actor is not in the group or is no parallax
    // member.
    void setPrimary(UIActor* actor);
    // Null when none; "This actor was not designated the primary moving item
    // in the parallax list" (and null) when it lost its flag.
    UIActor* getPrimary() const;
    // When actor is the primary: every other member follows its move ratio.
    void propagateMove(UIActor* actor);
    // Drops actor silently (it leaves the layer).
    void forget(UIActor* actor);
    void clear();
    const ActorList& getList() const { return m_list; }

   private:
    ActorList m_list;
    ActorList::Node* m_pPrimary = nullptr;
  };

  UILayer();
  // Lets the 2D layer go of every drawable, deletes every actor, then the
  // 2D layer.
  ~UILayer() override;

  KIV_CLASS_ID(UILayer)
  virtual const char* getClassName() const { return "UILayer"; }
  int32_t getLayerType() const override { return 4; }
  // When w is writing: element "UILayer", writeAttributes, every actor
  // (oldest first).
  void serialize(Serializer& w) override;
  // Resets the 2D layer, deletes every actor; no focus, capture or parallax
  // group afterwards.
  void reset() override;
  // Nothing while inactive. Else the 2D layer's update, then for each actor
  // (oldest first, over a snapshot; actors that left meanwhile are skipped
  // untouched): the "event" animation events of its key-frame animation and
  // of its own table become UI events handed straight to it, then its
  // update.
  void update(float seconds) override;
  // Draws the 2D layer while visible or active.
  void renderContent() override;
  void onAdded(GraphicsManager*) override;
  void onRemoving(GraphicsManager*) override;
  void onParking(GraphicsManager*) override;
  void onUnparked(GraphicsManager*) override;

  // Whenever active afterwards: focusNext when nothing has the focus, and
  // the capture is dropped.
  virtual void setActive(bool active);
  virtual void setVisible(bool visible);
  bool isActive() const { return (m_flags & kActive) != 0; }
  bool isVisible() const { return (m_flags & kVisible) != 0; }

  // "visible" and "enabled" set the visible bit; the rest: UIObject's.
  bool setAttribute(const UIAttribute& attribute) override;
  // UIObject's, then "focus": "next", "prev", else the actor of that id
  // (none: the focus is taken away).
  void handleUICommand(UICommand& command) override;
  // See the .cpp: the layer's own handlers, then pointer events by hit
  // test and capture, other events to the actor focused on arrival.
  void handleUIEvent(KivUIEvent::UIEvent& event) override;

  // An id already present is logged ("An actor with id =\"%s\" already
  // exists") and refused (false; the caller keeps the actor). Otherwise the
  // actor gets the id, goes on top and its setLayer runs (true).
  bool addActor(UIActor* actor, const KivWString& id);
  // False for null or an actor not here. Else focus and capture leave it,
  // it leaves the list (and the parallax group) and its detach runs. Not
  // deleted.
  bool removeActor(UIActor* actor);
  // For an actor of this layer: put directly beneath other when other is
  // here, else on top; then its addToLayer with the first actor from other
  // upwards that has a drawable (null: none, or on top).
  void reorderActor(UIActor* actor, UIActor* other);
  // The oldest actor of that id, or null.
  UIActor* getActor(const KivWString& id) const;
  bool contains(const UIActor* actor) const;
  // Oldest first.
  const ActorList& getActors() const { return m_actors; }
  GxLayer2D* getLayer2D() const { return m_pLayer2D; }

  // An actor that is not here, not focusable or not visible counts as none.
  // A change queues "defocused" for the old and "focused" for the new actor
  // (only with a manager).
  void setFocus(UIActor* actor);
  void setFocusById(const KivWString& id);
  void focusNext();
  void focusPrev();
  UIActor* getFocusedActor() const { return m_pFocus ? m_pFocus->value : nullptr; }
  UIActor* getCapturedActor() const { return m_pCapture ? m_pCapture->value : nullptr; }
  Parallax& getParallax() { return m_parallax; }

 private:
  static constexpr uint8_t kVisible = 1;
  static constexpr uint8_t kActive = 2;

  ActorList::Node* nodeOf(const UIActor* actor) const;
  void deleteActors();
  void stylusDown(KivUIEvent::UIEvent& event);
  void stylusUp(KivUIEvent::UIEvent& event);
  void focusStep(bool forward);
  void queueFocusEvent(const KivWString& name, UIActor* actor);
  // The UI events of one actor's triggered animation events, copied.
  void collectTriggeredUIEvents(UIActor* actor, std::vector<KivUIEvent::UIEvent>& out);
  // Whether a snapshot entry may still be touched.
  bool stillHere(const UIActor* actor, uint32_t stamp) const {
    return stamp == m_removals || contains(actor);
  }

  ActorList m_actors;
  ActorList::Node* m_pFocus = nullptr;
  ActorList::Node* m_pCapture = nullptr;
  GxLayer2D* m_pLayer2D;
  uint8_t m_flags = 0;
  Parallax m_parallax;
  // The actors in list order, kept beside the list so that the update's
  // snapshot is one copy rather than a walk over scattered nodes.
  std::vector<UIActor*> m_order;
  // The update's snapshot, kept for its capacity; a nested update makes its
  // own.
  std::vector<UIActor*> m_snapshot;
  bool m_updating = false;
  // Counts removals, so a walk over a snapshot checks membership only after
  // one happened.
  uint32_t m_removals = 0;
};
