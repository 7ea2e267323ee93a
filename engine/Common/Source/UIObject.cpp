/*
 * Puts UI attributes into effect on an object and carries events through to commands. Attributes,
 * set singly or by a style, go through setAttribute, which acts on a few names and keeps copies in
 * the object's own list. An event runs the matching handlers, whose commands go to the manager, to
 * another object or into the queue for the listeners. Both paths need the manager, so it has to be
 * set before attributes that name styles or handler sets arrive; without it these are kept but
 * have no effect.
 */
#include "UIObject.h"

#include "InputEvent.h"
#include "KivAssert.h"
#include "State.h"
#include "StateManager.h"
#include "UIAttribute.h"
#include "UICommand.h"
#include "UIManager.h"
#include "UINames.h"
#include "UIText.h"

UIObject::UIObject() = default;

// The handler set deletes only its own handlers; the style its own copies.
UIObject::~UIObject() = default;

void UIObject::serialize(Serializer& w) {
  if (w.isWriting()) writeAttributes(w);
}

bool UIObject::setAttribute(const UIAttribute& attribute) {
  const UINames& names = UINames::get();
  const KivWString& name = attribute.getName();
  if (name == names.id) {
    setId(attribute.getValue());
    return true;
  }
  if (name == names.style || name == names.eventHandlers) {
    KIV_ASSERT(m_pManager, "UIManager doesn't exists");
    if (m_pManager) {
      if (name == names.style)
        applyNamedStyles(attribute);
      else
        linkNamedHandlers(attribute);
    }
  }
  // Style and event handler names also get here, after they took effect, so the kept list holds
  // the name itself behind the attributes it brought in.
  storeAttribute(attribute, 1);
  return true;
}

// Names the manager doesn't know are skipped. Kept values replace earlier ones of the same name,
// so with "a,b" and a color in both styles, the color of b stays.
void UIObject::applyNamedStyles(const UIAttribute& attribute) {
  KivArray<KivWString> parts;
  attribute.getValueStringArray(parts);
  for (const KivWString& part : parts)
    if (UIStyle* style = m_pManager->findStyle(part)) setStyle(style);
}

void UIObject::linkNamedHandlers(const UIAttribute& attribute) {
  KivArray<KivWString> parts;
  attribute.getValueStringArray(parts);
  for (const KivWString& part : parts) {
    UIEventHandlers* set = m_pManager->findEventHandlers(part);
    if (!set) continue;
    for (UIEventHandler* h : set->getHandlers()) m_ownHandlers.linkHandler(h);
  }
}

void UIObject::setStyle(UIStyle* style) {
  KIV_ASSERT(style, "NULL pointer passed to setStyle");
  // m_applying works as a stack of the styles in progress. If A names B and B names A, it holds A,
  // B when A comes up again, and that call returns at once instead of recursing forever. Each call
  // that adds a style pops it at the end, so the last entry is then its own.
  if (!style || m_applying.findIndex(style) >= 0) return;
  m_applying.add(style);
  // By index: applying may add attributes to nothing but this object, yet
  // the style's list is read afresh each step all the same.
  for (unsigned i = 0; i < style->count(); ++i) {
    const UIAttribute& a = *style->getAttribute(i);
    if (!setAttribute(a)) storeAttribute(a, 1);
  }
  m_applying.pop();
}

bool UIObject::storeAttribute(const UIAttribute& attribute, unsigned n) {
  // With copy set the style only copies the attribute, never changes it.
  UIAttribute* a = const_cast<UIAttribute*>(&attribute);
  // Here n plays no part: values with different text pile up, while an equal one is refused.
  if (attribute.getName() == UINames::get().eventHandlers) return m_ownAttributes.addAttribute(a, true);
  return m_ownAttributes.replaceAttribute(a, true, n);
}

UIAttribute* UIObject::findAttribute(const char* name, unsigned n) const {
  KIV_ASSERT(name, "invalid name");
  return name ? m_ownAttributes.findAttribute(name, n) : nullptr;
}

void UIObject::handleUIEvent(KivUIEvent::UIEvent& event) { runEventHandlers(event, true); }

void UIObject::runEventHandlers(KivUIEvent::UIEvent& event, bool filterKeys) {
  const UINames& names = UINames::get();
  const bool keyEvent = event.event == names.buttonPress || event.event == names.buttonRelease;
  for (unsigned i = 0; i < m_ownHandlers.getHandlers().count(); ++i) {
    UIEventHandler* h = m_ownHandlers.getHandlers()[i];
    if (!(h->getEvent() == event.event)) continue;
    const char* key = h->getParamChars();
    // Only handlers with a non-empty parameter are filtered; one without answers every key. A
    // handler with parameter "A" is passed over when the record's name is "B".
    if (filterKeys && keyEvent && key && *key) {
      const char* pressed = event.param ? event.param->getName() : nullptr;
      if (!pressed || KivWString(key) != KivWString(pressed)) continue;
    }
    // By index: a command may link further handlers to this object.
    for (unsigned c = 0; c < h->getCommands().count(); ++c) handleUICommand(*h->getCommands()[c]);
  }
}

bool UIObject::isAddressedToMe(const UICommand& command) const {
  return command.getTarget().length() == 0 || command.getTarget() == getId();
}

void UIObject::handleUICommand(UICommand& command) {
  const UINames& names = UINames::get();
  KIV_ASSERT(m_pManager, "UIManager doesn't exists");
  if (!m_pManager) return;
  const KivWString& name = command.getCommand();
  // These two commands are dealt with before the address test, so a target doesn't divert them:
  // setLayer ignores it, and sendEvent uses it as the target of the new event.
  if (name == names.setLayer) {
    m_pManager->setActiveLayer(command.getParam());
    return;
  }
  if (name == names.sendEvent) {
    KivUIEvent::UIEvent event;
    event.event = command.getParam();
    event.target = command.getTarget().length() ? command.getTarget() : getId();
    m_pManager->queueUIEvent(event);
    return;
  }
  if (!isAddressedToMe(command)) {
    routeToOther(command);
    return;
  }
  // There is no return after applying the style: the listeners get the command as well, even when
  // no style has that name.
  if (name == names.setStyle)
    if (UIStyle* style = m_pManager->findStyle(command.getParam())) setStyle(style);
  m_pManager->queueUICommand(command);
}

void UIObject::routeToOther(UICommand& command) {
  UIObject* other = m_pManager->getUIObject(command.getTarget());
  // An object found under an id that is not its own would find itself
  // again: that ends here rather than in an endless hand-over.
  if (other && other != this) {
    other->handleUICommand(command);
    return;
  }
  // No object took the command, so the target may mean the current state, matched by the hash of
  // the target against its class id. Without a state manager or a current state the command is
  // dropped.
  StateManager* states = StateManager::existingInstance();
  State* current = states ? states->getCurrentState() : nullptr;
  if (current && current->getClassID() == command.getTarget().hash()) m_pManager->queueUICommand(command);
}

void UIObject::writeAttributes(Serializer& w) {
  // The id is written separately because setAttribute turns it into the object's id without
  // keeping it in the list. It comes first since XML attributes belong to the start tag, before
  // any child element.
  writeUIAttribute(w, "id", getId());
  m_ownAttributes.serialize(w);
  m_ownHandlers.serialize(w);
}
