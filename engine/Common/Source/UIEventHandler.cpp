/*
 * Binds commands to a UI event, and groups such handlers into sets whose destructor and
 * serialize() both check each handler's owner, because a set may link handlers that belong to
 * another set.
 */
#include "UIEventHandler.h"

#include "Serializer.h"
#include "UICommand.h"
#include "UIText.h"

UIEventHandler::~UIEventHandler() {
  m_commands.deleteAll(true);
  delete[] m_pParam;
}

void UIEventHandler::setParam(const char* text) {
  // The copy is made before the old buffer is freed, so text may point into the current parameter.
  char* copy = copyUIText(text);
  delete[] m_pParam;
  m_pParam = copy;
}

void UIEventHandler::addCommand(UICommand* command) {
  if (command) m_commands.add(command);
}

void UIEventHandler::serialize(Serializer& w) {
  if (!w.isWriting()) return;
  w.beginElement("UIEventHandler");
  writeUIAttribute(w, "event", m_event);
  if (m_pParam && *m_pParam) w.attribute("param", m_pParam);
  for (UICommand* c : m_commands) c->serialize(w);
  w.endElement();
}

UIEventHandlers::~UIEventHandlers() {
  for (UIEventHandler* h : m_handlers)
    if (h->getOwner() == this || !h->getOwner()) delete h;
}

void UIEventHandlers::addHandler(UIEventHandler* handler) {
  if (handler) m_handlers.add(handler);
}

bool UIEventHandlers::linkHandler(UIEventHandler* handler) {
  if (!handler || m_handlers.findIndex(handler) >= 0) return false;
  m_handlers.add(handler);
  return true;
}

void UIEventHandlers::serialize(Serializer& w) {
  if (!w.isWriting()) return;
  // A handler without an owner is deleted with the set but not written here.
  for (UIEventHandler* h : m_handlers)
    if (h->getOwner() == this && h->getEvent().length() > 0) h->serialize(w);
}
