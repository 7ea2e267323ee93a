/*
 * Keeps a stack of actors in a linked list and routes pointer, focus and animation events to them.
 * Focus and capture are stored as list nodes, so code that takes an actor out of the list must
 * clear or re-point them. A press sets the capture, which then receives the drags and the release;
 * other events go to the focused actor. m_order mirrors the list and m_removals counts departures,
 * which lets update() walk a snapshot while handlers remove actors.
 */
#include "UILayer.h"

#include <algorithm>

#include "GxAnim2DAttribute.h"
#include "GxAnimEvent.h"
#include "GxLayer2D.h"
#include "InputEvent.h"
#include "KivLog.h"
#include "Serializer.h"
#include "UIActor.h"
#include "UIAttribute.h"
#include "UICommand.h"
#include "UIManager.h"
#include "UINames.h"
#include "UIParallaxMember.h"

UILayer::UILayer() : m_pLayer2D(new GxLayer2D) {}

UILayer::~UILayer() {
  // The 2D layer is emptied first but deleted last, so getLayer2D() stays valid while the actors
  // detach and are destroyed.
  m_pLayer2D->reset();
  deleteActors();
  delete m_pLayer2D;
}

void UILayer::serialize(Serializer& w) {
  if (!w.isWriting()) return;
  w.beginElement("UILayer");
  writeAttributes(w);
  for (UIActor* a : m_actors) a->serialize(w);
  w.endElement();
}

// Each actor leaves the list before it is deleted, so its destructor finds
// it detached.
void UILayer::deleteActors() {
  // Focus and capture point at nodes of m_actors, so they are nulled before the first node goes.
  m_pFocus = nullptr;
  m_pCapture = nullptr;
  m_parallax.clear();
  m_order.clear();
  while (!m_actors.isEmpty()) {
    UIActor* actor = m_actors.front()->value;
    m_actors.remove(actor);
    // Raised before the delete, so an update() still running further up the stack sees a changed
    // count and checks membership again.
    ++m_removals;
    actor->detach();
    delete actor;
  }
}

void UILayer::reset() {
  m_pLayer2D->reset();
  deleteActors();
}

// ---- membership

UILayer::ActorList::Node* UILayer::nodeOf(const UIActor* actor) const {
  if (!actor) return nullptr;
  auto* node = m_actors.find(const_cast<UIActor*>(actor));
  // A miss can come back as the sentinel; turning it into null gives callers a single value to
  // test.
  return node == m_actors.sentinel() ? nullptr : node;
}

bool UILayer::contains(const UIActor* actor) const { return nodeOf(actor) != nullptr; }

UIActor* UILayer::getActor(const KivWString& id) const {
  for (UIActor* a : m_actors)
    if (a->getId() == id) return a;
  return nullptr;
}

bool UILayer::addActor(UIActor* actor, const KivWString& id) {
  if (!actor) return false;
  // Tested before anything is touched, so a refused actor keeps its old id.
  if (getActor(id)) {
    KIV_LOG("An actor with id =\"%s\" already exists", KivWStringToChar(id).c_str());
    return false;
  }
  actor->setId(id);
  m_actors.pushBack(actor);
  m_order.push_back(actor);
  // Runs last, when getActor() and contains() already find the actor.
  actor->setLayer(this);
  return true;
}

bool UILayer::removeActor(UIActor* actor) {
  ActorList::Node* node = nodeOf(actor);
  if (!node) return false;
  // Cleared while the node still exists. Unlike setFocus(), this queues no "defocused" event.
  if (m_pFocus == node) m_pFocus = nullptr;
  if (m_pCapture == node) m_pCapture = nullptr;
  m_parallax.forget(actor);
  m_actors.remove(actor);
  m_order.erase(std::find(m_order.begin(), m_order.end(), actor));
  ++m_removals;
  actor->detach();
  return true;
}

// Moves the actor by removing and reinserting it. With the list A, B, C, moving C beneath A gives
// C, A, B; a null or absent other, or the actor itself, puts it on top. m_removals stays as it is
// because the actor remains a member.
void UILayer::reorderActor(UIActor* actor, UIActor* other) {
  if (!actor || actor->getLayer() != this) return;
  ActorList::Node* node = nodeOf(actor);
  if (!node) return;
  // Noted now, since removal invalidates the node; the new node takes over both roles below.
  const bool focused = m_pFocus == node, captured = m_pCapture == node;
  m_actors.remove(actor);
  ActorList::Node* otherNode = other == actor ? nullptr : nodeOf(other);
  ActorList::Node* placed = otherNode ? m_actors.insertBefore(actor, otherNode) : m_actors.pushBack(actor);
  if (focused) m_pFocus = placed;
  if (captured) m_pCapture = placed;
  m_order.clear();
  for (UIActor* a : m_actors) m_order.push_back(a);
  // The drawables go before those of the first actor above that has any.
  UIActor* next = nullptr;
  // If other has no drawable but the actor above it has one, that one becomes next. If none is
  // found, next stays null.
  if (otherNode)
    for (ActorList::Node* n = otherNode; n != m_actors.sentinel() && !next; n = n->next)
      if (n->value->getGxActor()) next = n->value;
  actor->addToLayer(this, next);
}

// ---- activity, focus

void UILayer::setActive(bool active) {
  // The two bits are independent: a visible layer goes from 1 to 3 when activated and back to 1
  // when deactivated. Deactivating returns with focus and capture untouched.
  m_flags = active ? (m_flags | kActive) : (m_flags & ~kActive);
  if (!isActive()) return;
  if (!m_pFocus) focusNext();
  m_pCapture = nullptr;
}

void UILayer::setVisible(bool visible) { m_flags = visible ? (m_flags | kVisible) : (m_flags & ~kVisible); }

void UILayer::queueFocusEvent(const KivWString& name, UIActor* actor) {
  if (!getUIManager()) return;
  KivUIEvent::UIEvent event;
  event.event = name;
  // The target is named by id, so the event holds no pointer to an actor that may be gone when it
  // is handled.
  event.target = actor->getId();
  getUIManager()->queueUIEvent(event);
}

void UILayer::setFocus(UIActor* actor) {
  ActorList::Node* node = nodeOf(actor);
  if (node && (!actor->isFocusable() || !actor->isVisible())) node = nullptr;
  if (node == m_pFocus) return;
  const UINames& names = UINames::get();
  // The old actor's event is queued before the new one's. When the focus is merely taken away,
  // only this one is queued.
  if (m_pFocus) queueFocusEvent(names.defocused, m_pFocus->value);
  m_pFocus = node;
  if (m_pFocus) queueFocusEvent(names.focused, m_pFocus->value);
}

void UILayer::setFocusById(const KivWString& id) { setFocus(getActor(id)); }

void UILayer::focusNext() { focusStep(true); }

void UILayer::focusPrev() { focusStep(false); }

// From the focused actor (or, with none, from the oldest end) towards the
// newest actor (or the oldest), wrapping; at most one round.
void UILayer::focusStep(bool forward) {
  if (m_actors.isEmpty()) return;
  ActorList::Node* s = m_actors.sentinel();
  auto step = [&](ActorList::Node* n) { return forward ? n->next : n->prev; };
  // Without a focus, stepping off the sentinel gives the oldest actor going forward and the newest
  // going backward.
  ActorList::Node* n = m_pFocus ? step(m_pFocus) : step(s);
  for (unsigned i = 0; i < m_actors.count(); ++i, n = step(n)) {
    // The list is circular through its sentinel, which holds no actor and is hopped over. With A,
    // B, C and the focus on C, a forward step lands here and continues at A; coming round to C
    // again ends the search with the focus unchanged.
    if (n == s) n = step(s);
    if (n == m_pFocus) return;
    if (n->value->isFocusable() && n->value->isVisible()) {
      setFocus(n->value);
      return;
    }
  }
}

// ---- attributes, commands

bool UILayer::setAttribute(const UIAttribute& attribute) {
  const UINames& names = UINames::get();
  if (attribute.getName() == names.visible || attribute.getName() == names.enabled) {
    setVisible(attribute.getValueBool());
    return true;
  }
  return UIObject::setAttribute(attribute);
}

void UILayer::handleUICommand(UICommand& command) {
  UIObject::handleUICommand(command);
  const UINames& names = UINames::get();
  if (!(command.getCommand() == names.focus)) return;
  const KivWString param = command.getParam();
  // The two words are tested before ids, so an actor whose id equals one of them cannot be focused
  // by this command.
  if (param == names.next)
    focusNext();
  else if (param == names.prev)
    focusPrev();
  else
    setFocusById(param);
}

// ---- events

void UILayer::handleUIEvent(KivUIEvent::UIEvent& event) {
  // Read before the layer's own handlers run, because they may move the focus; the event still
  // belongs to the actor focused on arrival. contains() later compares pointers only, so an actor
  // deleted meanwhile is not dereferenced.
  UIActor* focused = getFocusedActor();
  UIObject::handleUIEvent(event);
  // Tested after the layer's own handlers: they run even while inactive, and they may change the
  // state.
  if (!isActive()) return;
  const UINames& names = UINames::get();
  if (event.event == names.stylusDown) {
    stylusDown(event);
  } else if (event.event == names.stylusDrag) {
    if (UIActor* captured = getCapturedActor()) captured->handleUIEvent(event);
  } else if (event.event == names.stylusUp) {
    stylusUp(event);
  } else if (focused && contains(focused)) {
    focused->handleUIEvent(event);
  }
}

// Newest first: invisible and mode-1 actors are passed over, a disabled
// mode-0 actor under the point swallows the press, other disabled actors are
// passed over, and the first enabled actor under the point takes it.
void UILayer::stylusDown(KivUIEvent::UIEvent& event) {
  if (!event.param) return;
  const Vector2 point(float(event.param->getX()), float(event.param->getY()));
  for (ActorList::Node* n = m_actors.back(); n != m_actors.sentinel(); n = n->prev) {
    UIActor* actor = n->value;
    if (!actor->isVisible() || actor->getInputMode() == UIActor::kInputIgnored) continue;
    if (!actor->isEnabled()) {
      if (actor->getInputMode() == UIActor::kInputSwallow && actor->hitTest(point)) return;
      continue;
    }
    if (!actor->hitTest(point)) continue;
    // Capture and focus are settled before the handler runs, since it may remove the actor.
    // Nothing touches n afterwards.
    m_pCapture = n;
    if (actor->isFocusable()) setFocus(actor);
    actor->handleUIEvent(event);
    return;
  }
}

void UILayer::stylusUp(KivUIEvent::UIEvent& event) {
  ActorList::Node* node = m_pCapture;
  if (!node) return;
  UIActor* actor = node->value;
  if (!actor->isEnabled()) return;
  // The release reaches the captured actor wherever the point lies; only the tap below needs a
  // hit.
  actor->handleUIEvent(event);
  // The handlers may have removed the actor: then the capture is gone.
  if (m_pCapture != node || !contains(actor)) return;
  if (event.param && actor->hitTest(float(event.param->getX()), float(event.param->getY()))) {
    // A copy, so the caller's event keeps its own name.
    KivUIEvent::UIEvent tap = event;
    tap.event = UINames::get().stylusTap;
    actor->handleUIEvent(tap);
  }
  m_pCapture = nullptr;
}

// ---- frame

// Both lists are read into plain copies at once: a handler that plays another
// animation frees the events they point at.
void UILayer::collectTriggeredUIEvents(UIActor* actor, std::vector<KivUIEvent::UIEvent>& out) {
  KivList<GxAnim::TriggeredEvent> triggered;
  if (GxAnim2DAttribute* anim = actor->getKeyFrameAnimation()) anim->collectTriggeredEvents(triggered, 0xFF);
  actor->collectAnimEvents(triggered, 0xFF);
  appendUIEventsOf(triggered, actor->getId(), out);
}

// Activity is tested only on entry, so a handler that deactivates the layer does not stop the
// current round.
void UILayer::update(float seconds) {
  if (!isActive()) return;
  m_pLayer2D->update(seconds);
  std::vector<UIActor*> nested;
  // A nested call must not overwrite the vector the outer loop is walking, so it fills a local
  // one. Only the outer call clears m_updating.
  std::vector<UIActor*>& snapshot = m_updating ? nested : m_snapshot;
  const bool outer = !m_updating;
  m_updating = true;
  snapshot = m_order;
  // While m_removals equals the stamp, stillHere() answers without a search. If the stamp is 4 and
  // a handler removes an actor, the count becomes 5 and each later check searches the list. Actors
  // added during the walk are not in the snapshot and wait for the next update.
  const uint32_t stamp = m_removals;
  std::vector<KivUIEvent::UIEvent> events;
  for (UIActor* actor : snapshot) {
    if (!stillHere(actor, stamp)) continue;
    // Animation events come only from a key-frame animation.
    if (actor->getAnimation()) {
      events.clear();
      collectTriggeredUIEvents(actor, events);
      for (KivUIEvent::UIEvent& e : events) {
        // Checked before each event, because the handler of the previous one may have removed the
        // actor.
        if (!stillHere(actor, stamp)) break;
        actor->handleUIEvent(e);
      }
      if (!stillHere(actor, stamp)) continue;
    }
    actor->update(seconds);
  }
  if (outer) m_updating = false;
}

void UILayer::renderContent() {
  if (isVisible() || isActive()) m_pLayer2D->renderContent();
}

void UILayer::onAdded(GraphicsManager*) {
  for (UIActor* a : m_actors) a->loadResources();
}

void UILayer::onRemoving(GraphicsManager*) {
  for (UIActor* a : m_actors) a->releaseResources();
}

// Parking releases the same resources as removal; the actors stay in the list, so onUnparked() can
// load them again.
void UILayer::onParking(GraphicsManager*) {
  for (UIActor* a : m_actors) a->releaseResources();
}

void UILayer::onUnparked(GraphicsManager*) {
  for (UIActor* a : m_actors) a->loadResources();
}

// ---- parallax group

void UILayer::Parallax::add(UIActor* actor) {
  if (!actor) return;
  auto* node = m_list.find(actor);
  if (node && node != m_list.sentinel()) {
    KIV_LOG("This actor has already been added");
    return;
  }
  m_list.pushBack(actor);
}

void UILayer::Parallax::remove(UIActor* actor) {
  auto* node = m_list.find(actor);
  if (!node || node == m_list.sentinel()) {
    KIV_LOG("This actor has already been removed");
    return;
  }
  forget(actor);
}

// Silent when the actor is absent, because removeActor() calls it for actors outside the group
// too. The primary node is nulled before it is removed.
void UILayer::Parallax::forget(UIActor* actor) {
  auto* node = m_list.find(actor);
  if (!node || node == m_list.sentinel()) return;
  if (m_pPrimary == node) m_pPrimary = nullptr;
  m_list.remove(actor);
}

void UILayer::Parallax::clear() {
  m_list.clear();
  m_pPrimary = nullptr;
}

void UILayer::Parallax::setPrimary(UIActor* actor) {
  auto* node = m_list.find(actor);
  auto* member = dynamic_cast<UIParallaxMember*>(actor);
  // All conditions are checked before any change, so a failed call leaves the old primary in
  // place.
  if (!node || node == m_list.sentinel() || !member) {
    KIV_LOG("The primary actor is not available in the current list");
    return;
  }
  // The old flag is cleared before the new one is set; in the other order, naming the current
  // primary again would leave it without its flag.
  if (m_pPrimary)
    if (auto* old = dynamic_cast<UIParallaxMember*>(m_pPrimary->value)) old->setParallaxPrimary(false);
  m_pPrimary = node;
  member->setParallaxPrimary(true);
}

UIActor* UILayer::Parallax::getPrimary() const {
  if (!m_pPrimary) return nullptr;
  auto* member = dynamic_cast<UIParallaxMember*>(m_pPrimary->value);
  // The primary counts only while the stored node and the member's own flag agree.
  if (!member || !member->isParallaxPrimary()) {
    KIV_LOG("This actor was not designated the primary moving item in the parallax list");
    return nullptr;
  }
  return m_pPrimary->value;
}

void UILayer::Parallax::propagateMove(UIActor* actor) {
  UIActor* primary = getPrimary();
  if (!primary || primary != actor) return;
  // getPrimary() returned non-null, so this cast cannot fail.
  const Vector2 ratio = dynamic_cast<UIParallaxMember*>(primary)->getMoveRatio();
  for (UIActor* a : m_list)
    if (a != primary)
      if (auto* member = dynamic_cast<UIParallaxMember*>(a)) member->follow(ratio);
}
