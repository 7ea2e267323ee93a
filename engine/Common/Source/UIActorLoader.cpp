/*
 * Fills UI objects from XML elements. The actor form loads the inherited element first by calling
 * itself, then hands the element to the object form, so later values replace inherited ones. With
 * A inheriting B and B inheriting C, the order is C, B, A.
 */
#include "UIActorLoader.h"

#include <tinyxml.h>

#include "KivAssert.h"
#include "UIActor.h"
#include "UIAttribute.h"
#include "UILoadGuard.h"
#include "UILoader.h"
#include "UIManager.h"
#include "UIObject.h"
#include "UIStyle.h"
#include "XmlResource.h"

void UIActorLoader::load(TiXmlElement* element, UIObject* object, UIManager* manager) {
  KIV_ASSERT(element && object && manager, "null pointer passed to UIActorLoader::load");
  if (!element || !object || !manager) return;
  // Set before the attributes are applied, since some need it: a button's grid9 looks its style up
  // through the manager.
  object->setUIManager(manager);
  object->setId(KivWString(uiAttributeText(element, "id")));
  {
    // The element read as a style: the "inherit" style, then the
    // "UIAttribute" children; applied, then dropped (the object keeps
    // copies).
    UIStyle own;
    UILoader::loadUIStyle(element, &own, manager);
    object->setStyle(&own);
  }
  UILoader::loadUIEventHandlers(element, &object->getOwnHandlers(), manager);
  for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
    UIAttribute attribute;
    attribute.setName(KivWString(a->Name()));
    attribute.setValue(KivWString(a->Value()));
    object->setAttribute(attribute);
  }
}

void UIActorLoader::load(TiXmlElement* element, UIActor* actor, UIManager* manager) {
  KIV_ASSERT(element && actor && manager, "null pointer passed to UIActorLoader::load");
  if (!element || !actor || !manager) return;
  UILoadGuard::Entry entry(UILoadGuard::kActor, element);
  // An element that is not admitted is left unread, and the actor keeps what it has so far.
  if (!entry.admitted()) return;
  const char* inherit = element->Attribute("inherit");
  XmlResource* file = manager->getUIFile();
  if (inherit && *inherit && file)
    if (TiXmlElement* base = file->findElement(KivWString("UIActor"), KivWString(inherit)))
      load(base, actor, manager);
  // The cast picks the object form; without it this call would be the actor form again.
  load(element, static_cast<UIObject*>(actor), manager);
  if (element->FirstChildElement("AnimEvent")) parseUIActorAnimEvents(actor, element);
  // Read after loading, so the element's own id decides the mode, replacing one set for an
  // inherited element.
  const KivWString& id = actor->getId();
  if (id.matchesAt(KivWString("STATIC"), 0)) {
    actor->setInputMode(UIActor::kInputSwallow);
    actor->setEnabled(false);
  } else if (id.matchesAt(KivWString("EFFECT"), 0)) {
    actor->setInputMode(UIActor::kInputIgnored);
  } else {
    actor->setInputMode(UIActor::kInputNormal);
  }
}
