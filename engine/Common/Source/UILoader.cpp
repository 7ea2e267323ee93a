/*
 * Reads UI file elements into a manager by walking sibling elements and recursing into includes
 * and "inherit" bases. Styles, handler sets and animations are read at once, while layers become
 * records whose elements are read when the manager loads them through loadLayerHook. The recursion
 * runs under UILoadGuard entries that stay open across it, which is what ends loops. A base is
 * read into the same target object before the element itself, so the element's own values are
 * applied last. Where an add call returns false, the new object is deleted here.
 */
#include "UILoader.h"

#include <tinyxml.h>

#include "FactoryManager.h"
#include "GxAnim2DAttributeLib.h"
#include "KivLog.h"
#include "ResourceManager.h"
#include "UIActor.h"
#include "UIActorLoader.h"
#include "UIAttribute.h"
#include "UICommand.h"
#include "UIEventHandler.h"
#include "UILayer.h"
#include "UILoadGuard.h"
#include "UIManager.h"
#include "UIStyle.h"
#include "XmlResource.h"

// Never returns null, so the result can go straight into a string or a %s. Absent and empty look
// the same; code that must tell them apart calls Attribute itself.
const char* uiAttributeText(const TiXmlElement* element, const char* name) {
  const char* text = element ? element->Attribute(name) : nullptr;
  return text ? text : "";
}

namespace {

KivWString attributeOf(const TiXmlElement* element, const char* name) {
  return KivWString(uiAttributeText(element, name));
}

// The element of that type and id in the manager's UI file; null for an
// empty id, without a file or when nothing matches.
TiXmlElement* findInUIFile(UIManager* manager, const char* type, const KivWString& id) {
  if (!manager || id.length() == 0) return nullptr;
  XmlResource* file = manager->getUIFile();
  return file ? file->findElement(KivWString(type), id) : nullptr;
}

// "loadAll": "true" and "false" switch it, anything else changes nothing.
void applyLoadAll(const TiXmlElement* element, UIManager* manager) {
  const char* loadAll = element->Attribute("loadAll");
  if (!loadAll) return;
  const KivWString value(loadAll);
  if (value == KivWString("true"))
    manager->setLoadAll(true);
  else if (value == KivWString("false"))
    manager->setLoadAll(false);
}

// The "UIManager" element an include names, when it may be entered now.
template <class Fn>
void forEachInclude(XmlResource* file, TiXmlElement* element, Fn fn) {
  for (TiXmlElement* e = element->FirstChildElement("UIInclude"); e; e = e->NextSiblingElement("UIInclude")) {
    const KivWString id = attributeOf(e, "id");
    if (id.length() == 0) continue;
    TiXmlElement* included = file->findElement(KivWString("UIManager"), id);
    if (!included) continue;
    // The entry stays open while fn runs, so an include leading back to this element is refused.
    // firstInclusion is asked only after admission, so a refused element is not marked as
    // included. If A includes B and C and both include D, D is read once, under B.
    UILoadGuard::Entry entry(UILoadGuard::kInclude, included);
    if (entry.admitted() && UILoadGuard::firstInclusion(included)) fn(included);
  }
}

void loadManagerElement(XmlResource* file, TiXmlElement* element, UIManager* manager) {
  // Comes first because findInUIFile takes the file from the manager: without it no "inherit"
  // below would resolve.
  manager->setUIFile(file);
  manager->setId(attributeOf(element, "id"));
  applyLoadAll(element, manager);
  // Included elements are read before this element's own children, and the loops below keep the
  // first holder of an id. A style "s" in an include therefore wins over a style "s" here.
  forEachInclude(file, element, [&](TiXmlElement* included) { loadManagerElement(file, included, manager); });

  for (TiXmlElement* e = element->FirstChildElement("UIStyle"); e; e = e->NextSiblingElement("UIStyle")) {
    const KivWString id = attributeOf(e, "id");
    if (manager->findStyle(id)) continue;
    auto* style = new UIStyle;
    UILoader::loadUIStyle(e, style, manager);
    if (!manager->addStyle(style, id)) delete style;
  }
  for (TiXmlElement* e = element->FirstChildElement("UIEventHandlers"); e;
       e = e->NextSiblingElement("UIEventHandlers")) {
    const KivWString id = attributeOf(e, "id");
    if (manager->findEventHandlers(id)) continue;
    auto* set = new UIEventHandlers;
    UILoader::loadUIEventHandlers(e, set, manager);
    if (!manager->addEventHandlers(set, id)) delete set;
  }
  if (TiXmlElement* lib = element->FirstChildElement("Anim2DLib")) {
    ResourceManager* resources = ResourceManager::existingInstance();
    const KivWString res = attributeOf(lib, "res");
    // The cast gives null for a resource that is not XML, and the library is then skipped like one
    // without a "res".
    auto* animFile =
        resources && res.length() ? dynamic_cast<XmlResource*>(resources->getResource(res)) : nullptr;
    if (animFile)
      if (TiXmlElement* anims = animFile->findElement(KivWString("GxAnim2DAttribute"), KivWString("")))
        manager->getAnimationLibrary().load(anims);
  }
  if (TiXmlElement* anims = element->FirstChildElement("GxAnim2DAttribute"))
    manager->getAnimationLibrary().load(anims);

  // Layers come after styles, handler sets and animations because under loadAll addLayer loads the
  // layer at once, and its loader may look these up in the manager.
  for (TiXmlElement* e = element->FirstChildElement("UILayer"); e; e = e->NextSiblingElement("UILayer")) {
    const KivWString id = attributeOf(e, "id");
    if (manager->findLayerPtr(id)) {
      KIV_LOG("A Layer with id =\"%s\" already exists", uiAttributeText(e, "id"));
      continue;
    }
    UILayerPtr record;
    record.id = id;
    record.className = attributeOf(e, "class");
    // Kept for later: without loadAll the element is read when the layer is first needed, and read
    // again if the layer was unloaded in between.
    record.element = e;
    manager->addLayer(record, id);
  }
  // Set after the includes have run, so this element's value replaces theirs.
  manager->setInitLayerId(attributeOf(element, "initLayer"));
}

// The "text" attribute of an actor element (its "inherit" element's first)
// applied to the actor again.
void reloadActorText(TiXmlElement* element, UIActor* actor, UIManager* manager) {
  UILoadGuard::Entry entry(UILoadGuard::kTextReload, element);
  if (!entry.admitted()) return;
  // The base's text goes first and the element's own replaces it: base "A" and own "B" end as "B";
  // with no own text "A" stays.
  if (TiXmlElement* base = findInUIFile(manager, "UIActor", attributeOf(element, "inherit")))
    reloadActorText(base, actor, manager);
  if (const char* text = element->Attribute("text")) {
    UIAttribute attribute;
    attribute.setName(KivWString("text"));
    attribute.setValue(KivWString(text));
    actor->setAttribute(attribute);
  }
}

void reloadLayerTexts(TiXmlElement* element, UILayer* layer, UIManager* manager) {
  UILoadGuard::Entry entry(UILoadGuard::kLayer, element);
  if (!entry.admitted()) return;
  if (TiXmlElement* base = findInUIFile(manager, "UILayer", attributeOf(element, "inherit")))
    reloadLayerTexts(base, layer, manager);
  for (TiXmlElement* e = element->FirstChildElement("UIActor"); e; e = e->NextSiblingElement("UIActor")) {
    const KivWString id = attributeOf(e, "id");
    // Without an id the live actor cannot be looked up, so its text stays as it is.
    if (id.length() == 0) continue;
    if (UIActor* actor = layer->getActor(id)) reloadActorText(e, actor, manager);
  }
}

void reloadManagerElement(XmlResource* file, TiXmlElement* element, UIManager* manager) {
  // Ahead of the layer loop because switching loadAll on loads the missing layers, which the loop
  // then finds.
  applyLoadAll(element, manager);
  forEachInclude(file, element,
                 [&](TiXmlElement* included) { reloadManagerElement(file, included, manager); });
  for (TiXmlElement* e = element->FirstChildElement("UILayer"); e; e = e->NextSiblingElement("UILayer")) {
    UILayerPtr* record = manager->findLayerPtr(attributeOf(e, "id"));
    // Nothing is created here: a layer that is not loaded reads its texts when it is loaded. The
    // element used below is the record's and not e, since the record may come from another element
    // with the same id.
    if (!record || !record->layer || !record->element) continue;
    if (manager->getLoadAll() || record == manager->getActiveLayerPtr())
      reloadLayerTexts(record->element, record->layer, manager);
  }
}

void logParseFailure(XmlResource* file) {
  const TiXmlDocument* document = file->getDocument();
  if (!document || !document->Error()) return;
  KIV_LOG("UI file \"%s\" is damaged (%s) - loading what parsed", KivWStringToChar(file->getId()).c_str(),
          document->ErrorDesc());
}

// A new actor of the element's "class"; a plain UIActor for none, an
// unknown class or one that is no actor (logged).
UIActor* makeActor(const TiXmlElement* element) {
  const KivWString className = attributeOf(element, "class");
  if (className.length() == 0) return new UIActor;
  KivObject* made = FactoryManager::getInstance()->create(className.hash());
  if (!made) {
    KIV_LOG("The class \"%s\" of the UIActor \"%s\" is unknown - a plain UIActor is made",
            uiAttributeText(element, "class"), uiAttributeText(element, "id"));
    return new UIActor;
  }
  // After a failed cast made is still owned here, hence the delete below.
  if (auto* actor = dynamic_cast<UIActor*>(made)) return actor;
  KIV_LOG("The class \"%s\" of the UIActor \"%s\" is no UIActor - a plain UIActor is made",
          uiAttributeText(element, "class"), uiAttributeText(element, "id"));
  delete made;
  return new UIActor;
}

// Whether candidate is actor or lies below it in the 2D tree.
bool isSelfOrDescendant(const UIActor* candidate, const UIActor* actor) {
  // The walk starts at candidate itself, so an actor named as its own parent is caught too.
  // Without this test setParent could close a ring, and upward walks like this one would not end.
  for (const GxActor2DAttribute* a = candidate; a; a = a->getParent())
    if (a == actor) return true;
  return false;
}

void attachToParent(const TiXmlElement* element, UILayer* layer, UIActor* actor) {
  const KivWString parentId = attributeOf(element, "parent");
  if (parentId.length() == 0) return;
  // Finds actors added so far: a parent has to stand before its child in the file or come from the
  // inherited layer. An unknown parent leaves the actor unattached.
  UIActor* parent = layer->getActor(parentId);
  if (!parent) return;
  if (isSelfOrDescendant(parent, actor)) {
    KIV_LOG("The UIActor \"%s\" cannot have \"%s\" as its parent - it stays top-level",
            uiAttributeText(element, "id"), uiAttributeText(element, "parent"));
    return;
  }
  actor->setParent(parent);
}

void loadActorElement(TiXmlElement* element, UILayer* layer, UIManager* manager) {
  UIActor* actor = makeActor(element);
  UIActorLoader::load(element, actor, manager);
  // The actor is filled before it joins the layer; if the layer refuses it, it is still owned
  // here.
  if (!layer->addActor(actor, attributeOf(element, "id"))) {
    delete actor;
    return;
  }
  attachToParent(element, layer, actor);
  // Applied after attachToParent, so the offset is set with the parent in place. An anchored actor
  // without the attribute gets "0,0"; an unanchored one is left alone.
  UIAttribute offset;
  offset.setName(KivWString("anchorOffset"));
  if (const char* text = element->Attribute("anchorOffset")) {
    offset.setValue(KivWString(text));
    actor->setAttribute(offset);
  } else if (actor->isAnchored()) {
    offset.setValue(KivWString("0,0"));
    actor->setAttribute(offset);
  }
}

}  // namespace

void UILoader::loadUIManager(XmlResource* file, TiXmlElement* element, UIManager* manager) {
  if (!file || !element || !manager) return;
  UILoadGuard::Entry entry(UILoadGuard::kInclude, element);
  if (!entry.admitted()) return;
  // The result is ignored: the call only records the starting element, so that an include naming
  // it is not read again. It needs the scope that entry has opened.
  UILoadGuard::firstInclusion(element);
  logParseFailure(file);
  loadManagerElement(file, element, manager);
}

// Leaves the manager's id, styles, handler sets and layer records as they are. The top-level entry
// gives this pass its own list of included elements, so includes already read by an earlier load
// are visited again.
void UILoader::reloadUIManager(XmlResource* file, TiXmlElement* element, UIManager* manager) {
  if (!file || !element || !manager) return;
  UILoadGuard::Entry entry(UILoadGuard::kInclude, element);
  if (!entry.admitted()) return;
  UILoadGuard::firstInclusion(element);
  reloadManagerElement(file, element, manager);
}

// Has the argument order of UIManager::LayerLoader, so it can be passed to setLayerLoader.
void UILoader::loadLayerHook(UIManager* manager, UILayer* layer, TiXmlElement* element) {
  loadLayer(element, layer, manager);
}

void UILoader::loadLayer(TiXmlElement* element, UILayer* layer, UIManager* manager) {
  if (!element || !layer) return;
  UILoadGuard::Entry entry(UILoadGuard::kLayer, element);
  if (!entry.admitted()) return;
  // The base fills the same layer, so its actors are in place when this element's actors look for
  // their parent.
  if (TiXmlElement* base = findInUIFile(manager, "UILayer", attributeOf(element, "inherit")))
    loadLayer(base, layer, manager);
  UIActorLoader::load(element, static_cast<UIObject*>(layer), manager);
  for (TiXmlElement* e = element->FirstChildElement("UIActor"); e; e = e->NextSiblingElement("UIActor"))
    loadActorElement(e, layer, manager);
}

UIStyle* UILoader::loadUIStyle(TiXmlElement* element, UIStyle* style, UIManager* manager) {
  if (!element || !style) return style;
  UILoadGuard::Entry entry(UILoadGuard::kStyle, element);
  if (!entry.admitted()) return style;
  if (TiXmlElement* base = findInUIFile(manager, "UIStyle", attributeOf(element, "inherit")))
    loadUIStyle(base, style, manager);
  // After the base, because reading the base set the base's id: a style "b" inheriting "a" is
  // first called "a", then "b".
  style->setId(attributeOf(element, "id"));
  for (TiXmlElement* e = element->FirstChildElement("UIAttribute"); e;
       e = e->NextSiblingElement("UIAttribute")) {
    auto* attribute = new UIAttribute(style);
    attribute->setName(attributeOf(e, "name"));
    attribute->setValue(attributeOf(e, "value"));
    if (!style->addAttribute(attribute, false)) delete attribute;
  }
  return style;
}

UIEventHandlers* UILoader::loadUIEventHandlers(TiXmlElement* element, UIEventHandlers* set,
                                               UIManager* manager) {
  if (!element || !set) return set;
  UILoadGuard::Entry entry(UILoadGuard::kHandlers, element);
  if (!entry.admitted()) return set;
  // Base handlers enter the set ahead of the element's own, and the id is set afterwards so that
  // the base's does not remain.
  if (TiXmlElement* base = findInUIFile(manager, "UIEventHandlers", attributeOf(element, "inherit")))
    loadUIEventHandlers(base, set, manager);
  set->setId(attributeOf(element, "id"));
  for (TiXmlElement* e = element->FirstChildElement("UIEventHandler"); e;
       e = e->NextSiblingElement("UIEventHandler")) {
    auto* handler = new UIEventHandler(set);
    set->addHandler(loadUIEventHandler(e, handler));
  }
  return set;
}

UIEventHandler* UILoader::loadUIEventHandler(TiXmlElement* element, UIEventHandler* handler) {
  if (!element || !handler) return handler;
  handler->setEvent(attributeOf(element, "event"));
  // Passed as a raw pointer, so setParam receives null when "param" is absent, not an empty text.
  handler->setParam(element->Attribute("param"));
  for (TiXmlElement* e = element->FirstChildElement("UICommand"); e; e = e->NextSiblingElement("UICommand")) {
    auto* command = new UICommand;
    // Null means the command name was missing; the new command then has no other owner and is
    // deleted.
    if (loadUICommand(e, command))
      handler->addCommand(command);
    else
      delete command;
  }
  return handler;
}

UICommand* UILoader::loadUICommand(TiXmlElement* element, UICommand* command) {
  if (!element || !command) return nullptr;
  const char* name = element->Attribute("command");
  // Only a missing attribute is refused; an empty "command" is accepted as an empty name. On
  // refusal the command is untouched and stays with the caller.
  if (!name) {
    KIV_LOG("No command specified for the UICommand");
    return nullptr;
  }
  command->setCommand(KivWString(name));
  command->setParam(element->Attribute("param"));
  command->setTarget(attributeOf(element, "target"));
  return command;
}
