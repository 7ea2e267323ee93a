// UIObject: the part of every UI layer and actor that the UI file configures
// and that UI events and commands reach. It keeps copies of the attributes
// applied to it, its own event handlers (those written inside its element,
// owned, then links to handlers of shared sets the manager keeps) and knows
// its UIManager, through which it reaches shared styles and handler sets,
// other objects, the queue and the listeners. Main thread only.
#pragma once
#include "KivArray.h"
#include "UICommon.h"
#include "UIEvent.h"
#include "UIEventHandler.h"
#include "UIStyle.h"

class UIAttribute;
class UICommand;
class UIManager;

class UIObject : public UICommon {
 public:
  UIObject();
  ~UIObject() override;

  // When w is writing: writeAttributes (the caller opens the element).
  void serialize(Serializer& w) override;

  virtual void setUIManager(UIManager* manager) { m_pManager = manager; }
  UIManager* getUIManager() const { return m_pManager; }

  // The base handling of one attribute; answers true:
  //   "id": the id becomes the value, nothing is kept;
  //   "style": each comma-separated part names a manager style, applied in
  //     that order (a style being applied is not applied again), then kept;
  //   "eventHandlers": the handlers of each named manager set are linked
  //     (a handler already linked is not linked twice), then kept beside
  //     earlier "eventHandlers" values;
  //   anything else is kept (storeAttribute, n = 1).
  // Without a manager "style" and "eventHandlers" raise "UIManager doesn't
  // exists" and are only kept.
  virtual bool setAttribute(const UIAttribute& attribute);
  // Keeps a copy: "eventHandlers" beside the others (UIStyle::addAttribute),
  // anything else replacing the n-th of its name (UIStyle::replaceAttribute,
  // whose result is returned).
  virtual bool storeAttribute(const UIAttribute& attribute, unsigned n);
  // The n-th kept attribute of that name, or null. A null name raises
  // "invalid name".
  virtual UIAttribute* findAttribute(const char* name, unsigned n) const;
  // Runs the commands of the handlers that answer the event, on this object
  // (see runEventHandlers).
  virtual void handleUIEvent(KivUIEvent::UIEvent& event);
  // "setLayer": the manager's setActiveLayer(param); "sendEvent": queues the
  // event named by param at the command's target (empty: this object), null
  // param. A command for another id goes to the object of that id, else to
  // the listeners when the id is the current state's class name, else
  // nowhere. A command for this object ("setStyle" first applies the named
  // manager style) is queued for the listeners.
  virtual void handleUICommand(UICommand& command);
  // "id", then the kept attributes this object owns ("UIAttribute"
  // elements), then the handlers it owns ("UIEventHandler" elements).
  virtual void writeAttributes(Serializer& w);

  // Applies every attribute of the style in list order through setAttribute;
  // one that setAttribute refuses is kept (storeAttribute, n = 1). A null
  // style raises "NULL pointer passed to setStyle".
  void setStyle(UIStyle* style);

  const UIStyle& getOwnAttributes() const { return m_ownAttributes; }
  UIEventHandlers& getOwnHandlers() { return m_ownHandlers; }

 protected:
  // The handler walk: in order, the count read again after each handler; a
  // handler answers when its event name equals the event's. With filterKeys
  // a "buttonPress" or "buttonRelease" handler with a parameter answers only
  // when it equals the input record's name (no record: no answer).
  void runEventHandlers(KivUIEvent::UIEvent& event, bool filterKeys);

 private:
  void applyNamedStyles(const UIAttribute& attribute);
  void linkNamedHandlers(const UIAttribute& attribute);
  // Whether the command is for this object (empty target or its own id).
  bool isAddressedToMe(const UICommand& command) const;
  void routeToOther(UICommand& command);

  UIStyle m_ownAttributes;
  UIEventHandlers m_ownHandlers;
  UIManager* m_pManager = nullptr;
  // The styles being applied right now, against styles naming themselves.
  KivArray<const UIStyle*> m_applying;
};
