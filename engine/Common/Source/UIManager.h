// UIManager: one screen's user interface: the layers of a UI file (each a
// record, loaded lazily or all at once), the active layer, the styles and
// handler sets shared by the file, and one ordered queue of UI events and
// commands. It is a Manager whose owner calls update once per frame (it does
// not join the kernel's task list) and a PCInputListener that turns key and
// pointer input into UI events for the active layer. Each update flushes the
// queue: an event goes to its target layer or actor, then to every
// UIListener; a command goes to every UIListener. It owns the UI file's
// key-frame animation library, whose animations actors play copies of.
// Main thread only.
#pragma once
#include <cstdint>

#include "InputEvent.h"
#include "InputListener.h"
#include "KivArray.h"
#include "KivMap.h"
#include "Manager.h"
#include "UICommand.h"
#include "UICommon.h"
#include "UIEvent.h"

class GxAnim2DAttribute;
class GxAnim2DAttributeLib;
class TiXmlElement;
class UILayer;
class UIObject;
class XmlResource;

// The record of one layer of a UI file, kept by value in the manager's map.
struct UILayerPtr {
  KivWString className;  // the layer element's "class"; empty: a plain UILayer
  KivWString id;
  UILayer* layer = nullptr;         // owned by the manager; null while not loaded
  TiXmlElement* element = nullptr;  // borrowed: the UI file's document outlives the manager
  bool isLoaded() const { return layer != nullptr; }
};

class UIManager : public Manager, public PCInputListener, public UICommon {
 public:
  // One entry of the ordered queue: an event, or (empty event name) a command.
  struct UICommandEvent {
    KivUIEvent::UIEvent event;
    UICommand command;
  };

  // Fills a freshly made layer from its element (the UI file loader). The
  // default does nothing; tests put in loaders of their own.
  using LayerLoader = void (*)(UIManager* manager, UILayer* layer, TiXmlElement* element);
  // Returns the previous loader; null restores the default.
  static LayerLoader setLayerLoader(LayerLoader loader);

  // After this many entries beyond those queued when a flush started, the
  // flush stops and the rest waits for the next one.
  static constexpr unsigned kFlushGrowthLimit = 4096;

  UIManager();
  // Takes the layers out of the graphics manager's lists, deletes them, then
  // the bases (the input listener leaves the input managers).
  ~UIManager() override;

  KIV_CLASS_NAME(UIManager)
  // When w is writing: element "UIManager" with "id", "initLayer" and
  // "loadAll" (always "true"), the animation library, the styles and
  // handler sets, then every loaded layer in map order.
  void serialize(Serializer& w) override;

  // Counts the update (saturating), applies the queued listener changes,
  // flushes the queue (flushUICommandEvents) and, when loadAll is false,
  // unloadInactiveLayers.
  void update(unsigned int ms) override;
  // The separate event queue (derived managers fill it): target, then
  // listeners; then emptied.
  void dispatch() override { flushUIEvents(); }

  // The loaded layer of that id; else the active layer's actor of that id;
  // else null. An active record holding no layer is logged ("An active layer
  // is not loaded") and gives null.
  virtual UIObject* getUIObject(const KivWString& id);
  virtual void addActiveLayerToGraphics();
  virtual void removeActiveLayerFromGraphics();
  virtual void parkActiveLayer();
  virtual void unparkActiveLayer();
  // The same id as now does nothing. Otherwise the old layer is deactivated
  // and taken out of the graphics manager (unload pending), and the record
  // of id (none: no layer is active) is loaded if needed, listed at the end
  // of the graphics manager's layers unless it already is, activated, and
  // "activated" is queued for it.
  virtual void setActiveLayer(const KivWString& id);
  // Each queued command to every listener's onCommand; then emptied.
  virtual void flushUICommands();
  // The ordered queue, see the .cpp.
  virtual void flushUICommandEvents();
  void flushUIEvents();

  // Key down/up become "buttonPress"/"buttonRelease" (the code copied into
  // the input record), pointer down/move/up "stylusDown"/"stylusDrag"/
  // "stylusUp" (the position copied), queued at the active layer with the
  // input record as param. Ignored during the first 10 updates, for other
  // types and without an active layer.
  void onInputEvent(PCInputEvent& event) override;

  // Stores a copy of the record under id; under loadAll loads it at once.
  // An id already present is logged ("Failed to add the layer UI because a
  // layer with the same key already exists") and refused (false): the first
  // record stays and the caller keeps any layer of the refused one.
  bool addLayer(const UILayerPtr& record, const KivWString& id);
  // Nothing for null, a loaded record or one without element. Otherwise
  // makes the layer (the factory's class of className; a plain UILayer for
  // none or an unknown class), hands it to the layer loader and gives it the
  // record's id.
  void loadLayer(UILayerPtr* record);
  void loadAllLayers();
  void setLoadAll(bool loadAll);
  bool getLoadAll() const { return m_loadAll; }
  // Only after an active-layer change: deletes every loaded layer that is
  // not active (records stay, to be loaded again).
  void unloadInactiveLayers();

  UILayerPtr* findLayerPtr(const KivWString& id);
  UILayer* getLayer(const KivWString& id);
  UILayer* getActiveLayer() const;
  const UILayerPtr* getActiveLayerPtr() const { return m_pActive; }
  const KivWString& getInitLayerId() const { return m_initLayer; }
  void setInitLayerId(const KivWString& id) { m_initLayer = id; }
  const KivMap<UILayerPtr, KivWString>& getLayers() const { return m_layers; }

  void queueUIEvent(const KivUIEvent::UIEvent& event);
  void queueUICommand(const UICommand& command);
  const KivArray<UICommandEvent>& getQueue() const { return m_queue; }
  KivArray<KivUIEvent::UIEvent>& getEventQueue() { return m_events; }
  KivArray<UICommand>& getCommandQueue() { return m_commands; }

  // The one input record every input event's param points at.
  const PCInputEvent& getInputRecord() const { return m_input; }
  uint32_t getUpdateCount() const { return m_updateCount; }

  // The library's animation of that name, or null. Actors play copies.
  GxAnim2DAttribute* findAnimation(const KivWString& name) const;
  GxAnim2DAttributeLib& getAnimationLibrary() { return *m_pAnimations; }

  XmlResource* getUIFile() const { return m_pUIFile; }
  void setUIFile(XmlResource* file) { m_pUIFile = file; }

 protected:
  // The target's handling of one flushed event (steps of the .cpp), then
  // every listener's onUIEvent. Both flushes deliver through it; a derived
  // manager may route targets its own way.
  virtual void deliverEvent(KivUIEvent::UIEvent& event);
  // Every listener's onUIEvent.
  void tellListenersEvent(KivUIEvent::UIEvent& event);
  void tellListenersCommand(UICommand& command);
  PCInputEvent& inputRecord() { return m_input; }

 private:
  void deleteLayer(UILayer* layer);

  bool m_loadAll = true;
  KivMap<UILayerPtr, KivWString> m_layers;
  GxAnim2DAttributeLib* m_pAnimations;
  bool m_unloadPending = false;
  UILayerPtr* m_pActive = nullptr;
  KivWString m_initLayer;
  KivArray<KivUIEvent::UIEvent> m_events;
  KivArray<UICommand> m_commands;
  KivArray<UICommandEvent> m_queue;
  PCInputEvent m_input;
  XmlResource* m_pUIFile = nullptr;
  uint32_t m_updateCount = 0;
  bool m_loggedGrowth = false;
};
