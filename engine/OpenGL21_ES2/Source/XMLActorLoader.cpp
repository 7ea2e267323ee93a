/*
 * Carries animation settings and events from XML elements into engine objects. parseGxAnimAttribs
 * applies the attributes that are present and passes the same element on for its events. The event
 * reader knows its target only as a void pointer and an inserter function, so animations and other
 * owners of events can share it.
 */
#include "XMLActorLoader.h"

#include <tinyxml.h>

#include <cstring>

#include "GxAnim.h"
#include "GxAnimEvent.h"
#include "KivAssert.h"
#include "KivLog.h"
#include "StringUtils.h"

namespace {

// Case matters: "True" or "1" counts as false and so switches a flag off.
bool isTrue(const char* value) { return std::strcmp(value, "true") == 0; }

bool insertIntoAnim(void* target, const KivWString& id, GxAnimEvent* event) {
  return static_cast<GxAnim*>(target)->addAnimEvent(id, event);
}

}  // namespace

void parseGxAnimAttribs(GxAnim* anim, TiXmlElement* element) {
  KIV_ASSERT(anim, "ERROR: NULL GxAnim passed to parseGxAnimAttribs");
  KIV_ASSERT(element, "ERROR: NULL TiXmlElement passed to parseGxAnimAttribs");
  // Keeps a null argument from being used if execution goes on after the assertion.
  if (!anim || !element) return;
  if (const char* v = element->Attribute("repeat"))
    anim->setRepeat(std::strcmp(v, "inf") == 0 ? GxAnim::kForever : stringToFloat(v));
  if (const char* v = element->Attribute("minFrame")) anim->setMinFrame(stringToFloat(v));
  if (const char* v = element->Attribute("maxFrame")) anim->setMaxFrame(stringToFloat(v));
  if (const char* v = element->Attribute("updateRate")) anim->setUpdateRate(stringToFloat(v));
  if (const char* v = element->Attribute("paused")) anim->setPaused(isTrue(v));
  if (const char* v = element->Attribute("reversed")) anim->setReversed(isTrue(v));
  if (const char* v = element->Attribute("discrete")) anim->setDiscrete(isTrue(v));
  // Read after the frame range and flags, so the start frame is chosen with those settings already
  // in place.
  if (const char* v = element->Attribute("start")) {
    if (std::strcmp(v, "random") == 0)
      anim->setRandomFrame();
    else
      anim->setFrame(stringToFloat(v));
  }
  parseGxAnimEvents(anim, element);
  if (const char* v = element->Attribute("blendMode")) {
    // A word's position is its mode number: "to" gives 2. An unknown word gives -1 and is ignored.
    static const char* const kModes[] = {"never", "from", "to", "always", nullptr};
    const int mode = stringIndexInList(v, kModes, -1);
    if (mode >= 0) anim->setBlendMode(static_cast<uint8_t>(mode));
  }
}

void parseGxAnimEvents(GxAnim* anim, TiXmlElement* element) {
  if (anim) parseAnimEventElements(element, &insertIntoAnim, anim);
}

void parseAnimEventElements(TiXmlElement* element, AnimEventInserter insert, void* target) {
  if (!element || !insert) return;
  for (TiXmlElement* e = element->FirstChildElement("AnimEvent"); e; e = e->NextSiblingElement("AnimEvent")) {
    const char* id = e->Attribute("id");
    const char* type = e->Attribute("type");
    const char* params = e->Attribute("params");
    if (!id || !*id) {
      // A damaged file must not end the game: logged and skipped.
      KIV_LOG("ERROR: Please add a unique ID for now...");
      continue;
    }
    auto* event = new GxAnimEvent();
    // Without a "type" attribute the event keeps the type its constructor gave it.
    if (type) event->setType(GxAnimEvent::typeFromText(type, params));
    const KivWString key(id);
    event->setId(key);
    event->setTypeName(type);
    event->setFrames(KivWString(e->Attribute("frames")));
    event->setParams(KivWString(params));
    // A refused event still belongs to this loop, so it is deleted here; an accepted one must not
    // be touched again.
    if (!insert(target, key, event)) delete event;
  }
}
