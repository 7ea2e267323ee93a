/*
 * Runs a set of UI layers and passes queued events and commands to layers, actors and listeners.
 * Layer records live in a map and m_pActive points into it, so a record must stay in the map while
 * it is active. Input and layer changes only queue events; update applies listener changes,
 * flushes the queue and then, without loadAll, deletes layers left inactive, in that order. That
 * delay lets a handler switch layers while its own layer is still running. g_layerLoader, shared
 * by the managers, fills a new layer from its element.
 */
#include "UIManager.h"

#include <utility>

#include "FactoryManager.h"
#include "GraphicsManager.h"
#include "GxAnim2DAttributeLib.h"
#include "KivLog.h"
#include "Serializer.h"
#include "UILayer.h"
#include "UIActor.h"
#include "UIListener.h"
#include "UINames.h"
#include "UIObject.h"
#include "UIText.h"

namespace {

void loadNothing(UIManager*, UILayer*, TiXmlElement*) {}

UIManager::LayerLoader g_layerLoader = &loadNothing;

}  // namespace

UIManager::LayerLoader UIManager::setLayerLoader(LayerLoader loader) {
  LayerLoader previous = g_layerLoader;
  // Never stored as null, so loadLayer can call it unchecked.
  g_layerLoader = loader ? loader : &loadNothing;
  return previous;
}

UIManager::UIManager() : m_pAnimations(new GxAnim2DAttributeLib) { UINames::get(); }

UIManager::~UIManager() {
  for (auto* n = m_layers.first(); n; n = m_layers.next(n)) {
    deleteLayer(n->value.layer);
    n->value.layer = nullptr;
  }
  // Points into m_layers, so it is dropped before the map is cleared.
  m_pActive = nullptr;
  m_layers.clear();
  delete m_pAnimations;
}

// Out of the graphics manager's lists (with their hooks) while the layer is
// still whole, then deleted.
void UIManager::deleteLayer(UILayer* layer) {
  if (!layer) return;
  // Repeats until no listing is left, since a listed layer would be a dangling pointer after the
  // delete.
  if (GraphicsManager* gm = GraphicsManager::existingInstance())
    while (gm->isListed(layer)) gm->removeLayer(layer);
  delete layer;
}

void UIManager::serialize(Serializer& w) {
  if (!w.isWriting()) return;
  w.beginElement("UIManager");
  writeUIAttribute(w, "id", getId());
  writeUIAttribute(w, "initLayer", m_initLayer);
  // Always "true": the files this writes are read back with every layer.
  w.attribute("loadAll", "true");
  m_pAnimations->serialize(w);
  UICommon::serialize(w);
  for (auto* n = m_layers.first(); n; n = m_layers.next(n))
    if (n->value.layer) n->value.layer->serialize(w);
  w.endElement();
}

void UIManager::update(unsigned int ms) {
  // Stops at the maximum: wrapping to 0 would make onInputEvent ignore input for another 10
  // updates.
  if (m_updateCount != UINT32_MAX) ++m_updateCount;
  // Before the flush, so that listeners queued since the last update hear it.
  updateListenerList();
  flushUICommandEvents();
  if (!m_loadAll) unloadInactiveLayers();
}

// ---- layers

bool UIManager::addLayer(const UILayerPtr& record, const KivWString& id) {
  if (m_layers.find(id)) {
    KIV_LOG("Failed to add the layer UI because a layer with the same key already exists");
    return false;
  }
  auto* node = m_layers.insert(record, id);
  if (!node) return false;
  // Loads the map's copy: the layer pointer has to end up in the stored record, not in the
  // caller's.
  if (m_loadAll) loadLayer(&node->value);
  return true;
}

void UIManager::loadLayer(UILayerPtr* record) {
  if (!record || record->layer || !record->element) return;
  UILayer* layer = nullptr;
  if (record->className.length() > 0) {
    KivObject* made = FactoryManager::getInstance()->create(record->className.hash());
    // The cast of a null made is null too, so an unknown class and a wrong one both reach the
    // plain UILayer below, like an empty class name.
    layer = dynamic_cast<UILayer*>(made);
    if (!made) {
      KIV_LOG("The class \"%s\" of the UILayer \"%s\" is unknown - a plain UILayer is made",
              KivWStringToChar(record->className).c_str(), KivWStringToChar(record->id).c_str());
    } else if (!layer) {
      KIV_LOG("The class \"%s\" of the UILayer \"%s\" is no UILayer - a plain UILayer is made",
              KivWStringToChar(record->className).c_str(), KivWStringToChar(record->id).c_str());
      delete made;
    }
  }
  if (!layer) layer = new UILayer;
  layer->setUIManager(this);
  // Stored before the loader runs, so getLayer finds the layer meanwhile and a nested loadLayer
  // for this record returns at once.
  record->layer = layer;
  g_layerLoader(this, layer, record->element);
  // After the loader, so that the record's id stands even if the loader set another.
  layer->setId(record->id);
}

void UIManager::loadAllLayers() {
  for (auto* n = m_layers.first(); n; n = m_layers.next(n))
    if (!n->value.layer) loadLayer(&n->value);
}

void UIManager::setLoadAll(bool loadAll) {
  if (loadAll == m_loadAll) return;
  // Under loadAll update leaves m_unloadPending set, so after an earlier layer change switching to
  // false deletes the inactive layers at once. Without such a change they stay loaded.
  m_loadAll = loadAll;
  if (loadAll)
    loadAllLayers();
  else
    unloadInactiveLayers();
}

void UIManager::unloadInactiveLayers() {
  if (!m_unloadPending) return;
  for (auto* n = m_layers.first(); n; n = m_layers.next(n)) {
    UILayer* layer = n->value.layer;
    if (!layer || layer->isActive()) continue;
    // Cleared before the delete, so lookups made while the layer goes away do not return it.
    n->value.layer = nullptr;
    deleteLayer(layer);
  }
  m_unloadPending = false;
}

UILayerPtr* UIManager::findLayerPtr(const KivWString& id) {
  auto* n = m_layers.find(id);
  return n ? &n->value : nullptr;
}

UILayer* UIManager::getLayer(const KivWString& id) {
  UILayerPtr* record = findLayerPtr(id);
  return record ? record->layer : nullptr;
}

GxAnim2DAttribute* UIManager::findAnimation(const KivWString& name) const {
  return m_pAnimations->findAnimation(name);
}

UILayer* UIManager::getActiveLayer() const { return m_pActive ? m_pActive->layer : nullptr; }

UIObject* UIManager::getUIObject(const KivWString& id) {
  // A loaded layer hides an actor of the same id; a layer record without its layer does not.
  if (UILayer* layer = getLayer(id)) return layer;
  if (!m_pActive) return nullptr;
  if (!m_pActive->layer) {
    KIV_LOG("An active layer is not loaded");
    return nullptr;
  }
  return m_pActive->layer->getActor(id);
}

void UIManager::setActiveLayer(const KivWString& id) {
  UILayerPtr* record = findLayerPtr(id);
  // Both are null when id is unknown and no layer is active. An unknown id while a layer is active
  // goes on and leaves none active.
  if (record == m_pActive) return;
  if (m_pActive) {
    if (UILayer* old = m_pActive->layer) {
      old->setActive(false);
      if (GraphicsManager* gm = GraphicsManager::existingInstance()) gm->removeLayer(old);
    }
    // Only marked here: this may be called from a handler of the old layer, which must outlive the
    // call.
    m_unloadPending = true;
  }
  m_pActive = record;
  if (!record) return;
  loadLayer(record);
  UILayer* layer = record->layer;
  if (!layer) return;
  if (GraphicsManager* gm = GraphicsManager::existingInstance())
    if (!gm->isListed(layer)) gm->addLayer(layer);
  layer->setActive(true);
  KivUIEvent::UIEvent activated;
  activated.event = UINames::get().activated;
  activated.target = record->id;
  // Delivered by the next flush, or later in the running one. If another layer is activated before
  // that, this layer no longer handles it, but the listeners still hear it.
  queueUIEvent(activated);
}

void UIManager::addActiveLayerToGraphics() {
  GraphicsManager* gm = GraphicsManager::existingInstance();
  // The isListed test keeps the layer from being listed twice.
  if (UILayer* layer = getActiveLayer(); layer && gm && !gm->isListed(layer)) gm->addLayer(layer);
}

void UIManager::removeActiveLayerFromGraphics() {
  GraphicsManager* gm = GraphicsManager::existingInstance();
  if (UILayer* layer = getActiveLayer(); layer && gm) gm->removeLayer(layer);
}

void UIManager::parkActiveLayer() {
  GraphicsManager* gm = GraphicsManager::existingInstance();
  if (UILayer* layer = getActiveLayer(); layer && gm) gm->parkLayer(layer);
}

void UIManager::unparkActiveLayer() {
  GraphicsManager* gm = GraphicsManager::existingInstance();
  if (UILayer* layer = getActiveLayer(); layer && gm) gm->unparkLayer(layer);
}

// ---- the queue

void UIManager::queueUIEvent(const KivUIEvent::UIEvent& event) {
  UICommandEvent entry;
  // The event needs a name: the flush takes an entry with an empty one for a command.
  entry.event = event;
  m_queue.add(entry);
}

void UIManager::queueUICommand(const UICommand& command) {
  UICommandEvent entry;
  entry.command = command;
  m_queue.add(entry);
}

void UIManager::tellListenersCommand(UICommand& command) {
  // The count once: listeners added meanwhile are only queued additions.
  const unsigned n = m_listeners.count();
  for (unsigned i = 0; i < n; ++i)
    if (void* l = m_listeners[i]) static_cast<UIListener*>(l)->onCommand(command);
}

void UIManager::deliverEvent(KivUIEvent::UIEvent& event) {
  if (event.target.length() > 0) {
    // A layer id settles the target even when that layer is unloaded or inactive: the event is
    // then not offered to an actor of the same id. For other ids the active layer's actors are
    // searched. An empty target reaches the listeners alone.
    if (auto* node = m_layers.find(event.target)) {
      UILayer* layer = node->value.layer;
      if (layer && layer->isActive()) layer->handleUIEvent(event);
    } else if (m_pActive) {
      if (!m_pActive->layer)
        KIV_LOG("An active layer is not loaded");
      else if (UIActor* actor = m_pActive->layer->getActor(event.target))
        actor->handleUIEvent(event);
    }
  }
  tellListenersEvent(event);
}

void UIManager::tellListenersEvent(KivUIEvent::UIEvent& event) {
  const unsigned n = m_listeners.count();
  for (unsigned i = 0; i < n; ++i)
    if (void* l = m_listeners[i]) static_cast<UIListener*>(l)->onUIEvent(event);
}

// Walks the queue by index while the index is below its current length, so
// entries queued meanwhile (by handlers, commands, listeners) run in the same
// flush after everything before them; each entry is dispatched from a copy
// (the queue may grow and move; the entry is moved out of its slot, which
// is dropped when the flush ends). A queue that keeps growing (an event whose
// handler sends it again) is cut after kFlushGrowthLimit further entries;
// the rest waits for the next flush. The queue keeps its capacity.
void UIManager::flushUICommandEvents() {
  // With 3 entries queued the limit is 3 + 4096 = 4099: entries 0 to 4098 run, and the loop breaks
  // only if one exists at index 4099.
  const unsigned limit = m_queue.count() + kFlushGrowthLimit;
  unsigned i = 0;
  for (; i < m_queue.count(); ++i) {
    if (i == limit) {
      if (!m_loggedGrowth)
        KIV_LOG("The UI queue grew by %u entries during one flush; the rest waits for the next update",
                kFlushGrowthLimit);
      // Not reset afterwards, so a manager logs this once in its life.
      m_loggedGrowth = true;
      break;
    }
    // Moved out: the slot is emptied with the rest when the flush ends.
    UICommandEvent entry = std::move(m_queue[i]);
    if (entry.event.event.length() == 0)
      tellListenersCommand(entry.command);
    else
      deliverEvent(entry.event);
  }
  if (i >= m_queue.count())
    m_queue.setSize(0);
  else
    m_queue.remove(0, i);
}

void UIManager::flushUIEvents() {
  // The same cut as in flushUICommandEvents, but unlogged. Events are copied because a handler may
  // append to m_events and move its storage.
  const unsigned limit = m_events.count() + kFlushGrowthLimit;
  unsigned i = 0;
  for (; i < m_events.count() && i < limit; ++i) {
    KivUIEvent::UIEvent event = m_events[i];
    deliverEvent(event);
  }
  if (i >= m_events.count())
    m_events.setSize(0);
  else
    m_events.remove(0, i);
}

void UIManager::flushUICommands() {
  // The count is read on each turn, so commands a listener appends run in this pass too.
  for (unsigned i = 0; i < m_commands.count(); ++i) {
    UICommand command = m_commands[i];
    tellListenersCommand(command);
  }
  m_commands.setSize(0);
}

// ---- input

void UIManager::onInputEvent(PCInputEvent& event) {
  // Input counts once the counter has reached 10; before that not even m_input changes.
  if (m_updateCount < 10) return;
  const UINames& names = UINames::get();
  // The type even of input that makes no event (a character keeps the code).
  m_input.setType(event.getType());
  const KivWString* name = nullptr;
  switch (event.getType()) {
    case PCInputEvent::TYPE_KEY_DOWN:
      name = &names.buttonPress;
      break;
    case PCInputEvent::TYPE_KEY_UP:
      name = &names.buttonRelease;
      break;
    case PCInputEvent::TYPE_STYLUS_DOWN:
      name = &names.stylusDown;
      break;
    case PCInputEvent::TYPE_STYLUS_MOVE:
      name = &names.stylusDrag;
      break;
    case PCInputEvent::TYPE_STYLUS_UP:
      name = &names.stylusUp;
      break;
    default:
      return;
  }
  // Keys update the code and leave the last position; pointer input does the reverse. This happens
  // even without an active layer.
  if (*name == names.buttonPress || *name == names.buttonRelease)
    m_input.setCode(event.getCode());
  else
    m_input.setPosition(event.getX(), event.getY());
  if (!m_pActive) return;
  KivUIEvent::UIEvent queued;
  queued.event = *name;
  queued.target = m_pActive->id;
  // Points at the shared record, not at a copy: handlers read the input as it stands when the
  // queue is flushed.
  queued.param = &m_input;
  queueUIEvent(queued);
}
