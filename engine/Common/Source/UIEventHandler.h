// UIEventHandler: the commands to run, in order, when one UI event arrives,
// with an optional parameter (for "buttonPress" and "buttonRelease" the key
// name it answers). UIEventHandlers: a named set of handlers in load order;
// a set deletes only the handlers it made (or that no set owns) and unlinks
// the others. Main thread only.
#pragma once
#include "KivArray.h"
#include "KivWString.h"

class Serializer;
class UICommand;
class UIEventHandlers;

class UIEventHandler {
 public:
  // Empty event, no parameter, no commands.
  explicit UIEventHandler(UIEventHandlers* owner = nullptr) : m_pOwner(owner) {}
  // Deletes the commands.
  virtual ~UIEventHandler();
  UIEventHandler(const UIEventHandler&) = delete;
  UIEventHandler& operator=(const UIEventHandler&) = delete;

  // When w is writing: element "UIEventHandler" with "event", "param" when
  // not empty, then each command.
  virtual void serialize(Serializer& w);

  const KivWString& getEvent() const { return m_event; }
  void setEvent(const KivWString& event) { m_event = event; }
  // The parameter text, null when there is none.
  const char* getParamChars() const { return m_pParam; }
  // Keeps a copy of text (null: no parameter).
  void setParam(const char* text);
  KivWString getParam() const { return KivWString(m_pParam); }
  UIEventHandlers* getOwner() const { return m_pOwner; }

  // Takes the command (deleted with the handler).
  void addCommand(UICommand* command);
  const KivArray<UICommand*>& getCommands() const { return m_commands; }

 private:
  KivWString m_event;
  char* m_pParam = nullptr;
  KivArray<UICommand*> m_commands;
  UIEventHandlers* m_pOwner;
};

class UIEventHandlers {
 public:
  UIEventHandlers() = default;
  // Deletes the handlers owned by this set or by none; unlinks the rest.
  virtual ~UIEventHandlers();
  UIEventHandlers(const UIEventHandlers&) = delete;
  UIEventHandlers& operator=(const UIEventHandlers&) = delete;

  virtual const KivWString& getId() const { return m_id; }
  virtual void setId(const KivWString& id) { m_id = id; }
  // When w is writing: each handler this set owns whose event is not empty.
  // The enclosing "UIEventHandlers" element is the caller's.
  virtual void serialize(Serializer& w);

  // Appends the handler (owned by this set when its owner is this set).
  void addHandler(UIEventHandler* handler);
  // Appends the handler unless the set already links it; true when added.
  bool linkHandler(UIEventHandler* handler);
  const KivArray<UIEventHandler*>& getHandlers() const { return m_handlers; }

 private:
  KivArray<UIEventHandler*> m_handlers;
  KivWString m_id;
};
