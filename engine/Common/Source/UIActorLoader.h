// UIActorLoader: reads one "UILayer" or "UIActor" element of a UI file into
// a UI object: its id, its own attributes (the element's "UIAttribute"
// children, with the style its "inherit" names in front), its own handlers,
// then every attribute of the element itself, which therefore win over the
// children. Actors also get their "inherit" actor element first, their
// "AnimEvent" children and the input mode their id implies. Null arguments
// raise "null pointer passed to UIActorLoader::load". Main thread only.
#pragma once

class TiXmlElement;
class UIActor;
class UIManager;
class UIObject;

class UIActorLoader {
 public:
  static void load(TiXmlElement* element, UIObject* object, UIManager* manager);
  // "inherit" first, then the form above, the "AnimEvent" children, and the
  // input mode: an id beginning "STATIC" gives mode 0 and disables the
  // actor, "EFFECT" mode 1, any other id mode 2.
  static void load(TiXmlElement* element, UIActor* actor, UIManager* manager);
};
