/*
 * Turns Animation elements into heap-allocated animations held in a map by id, and writes them
 * back or deletes them. Loading reads each element's key frames into a new animation first, and
 * only one with at least one usable key frame enters the map. From then on the map's raw pointer
 * is the owning one, so clear, which the destructor also calls, must delete the values. Lookups
 * hand out that same pointer, which stays valid only until the library is cleared.
 */
#include "GxAnim2DAttributeLib.h"

#include <tinyxml.h>

#include "GxAnim2DAttribute.h"
#include "KeyFrameData.h"
#include "KivLog.h"
#include "Serializer.h"
#include "StringUtils.h"
#include "ValueParsing.h"
#include "XMLActorLoader.h"

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;

// The attribute's text when it is present and not empty, else null (both
// keep the default).
const char* valueOf(const TiXmlElement* e, const char* name) {
  const char* v = e->Attribute(name);
  return v && *v ? v : nullptr;
}

void readFloat(const TiXmlElement* e, const char* name, float& out) {
  if (const char* v = valueOf(e, name)) out = stringToFloat(v);
}

void readPair(const TiXmlElement* e, const char* name, Vector2& out) {
  if (const char* v = valueOf(e, name)) parseVector2(out, v);
}

void readColour(const TiXmlElement* e, const char* name, uint8_t out[4]) {
  if (const char* v = valueOf(e, name)) parseColour(out, v);
}

// The key frame of a "KeyFrames" element; false when it has no key.
bool readKeyFrame(const TiXmlElement* e, KeyFrameData& k) {
  // An empty key counts as missing, but "0" is a valid key.
  const char* key = valueOf(e, "key");
  if (!key) return false;
  // The cast wraps instead of clamping, so "65537" becomes key 1.
  k.key = static_cast<uint16_t>(stringToInt(key));
  readPair(e, "translate", k.translate);
  readFloat(e, "translatecoeff", k.translatecoeff);
  // Degrees become radians here, so "90" is stored as about 1.5708.
  if (const char* v = valueOf(e, "rotate")) k.rotate = stringToFloat(v) * kRadiansPerDegree;
  readFloat(e, "rotatecoeff", k.rotatecoeff);
  readPair(e, "scale", k.scale);
  readFloat(e, "scalecoeff", k.scalecoeff);
  readPair(e, "skew", k.skew);
  readFloat(e, "skewcoeff", k.skewcoeff);
  readColour(e, "color", k.color);
  readFloat(e, "colorcoeff", k.colorcoeff);
  readColour(e, "colorMask", k.colorMask);
  readFloat(e, "colormaskcoeff", k.colormaskcoeff);
  return true;
}

}  // namespace

GxAnim2DAttributeLib::~GxAnim2DAttributeLib() { clear(); }

void GxAnim2DAttributeLib::load(TiXmlElement* element) {
  if (!element) return;
  for (TiXmlElement* e = element->FirstChildElement("Animation"); e; e = e->NextSiblingElement("Animation")) {
    const char* id = valueOf(e, "id");
    if (!id) {
      KIV_LOG("ERROR: No id specified for the Animation in GxSpriteResource - Skipped");
      continue;
    }
    const KivWString key(id);
    // The first animation with an id wins, across earlier loads too. One rejected for lack of key
    // frames was never inserted, so its id stays free for a later element.
    if (m_animations.find(key)) {
      KIV_LOG("ERROR: Animation with id=\"%s\" already exists in GxSpriteResource - Skipped", id);
      continue;
    }
    auto* anim = new GxAnim2DAttribute();
    for (TiXmlElement* k = e->FirstChildElement("KeyFrames"); k; k = k->NextSiblingElement("KeyFrames")) {
      // Constructed anew for each element, so absent attributes take the defaults and not the
      // previous key frame's values.
      KeyFrameData keyFrame;
      if (readKeyFrame(k, keyFrame))
        anim->addKeyFrame(keyFrame);
      else
        KIV_LOG("ERROR: Unable to find the key value for animation %s  - Skipped", id);
    }
    // The emptiness test comes first, so an animation without key frames never reaches the map.
    // When taken is false the map holds no pointer to it, which is what allows the delete below.
    const bool taken = !anim->getKeyFrames().isEmpty() && m_animations.insert(anim, key);
    if (taken) anim->setId(key);
    parseGxAnimAttribs(anim, e);
    if (!taken) {
      KIV_LOG("ERROR: Animation %s has no key frames - Skipped", id);
      delete anim;
    }
  }
}

GxAnim2DAttribute* GxAnim2DAttributeLib::findAnimation(const KivWString& id) const {
  const auto* n = m_animations.find(id);
  return n ? n->value : nullptr;
}

void GxAnim2DAttributeLib::clear() {
  // The map stores plain pointers, so the animations are deleted while its nodes can still be
  // walked, and the nodes are dropped afterwards.
  for (auto* n = m_animations.first(); n; n = m_animations.next(n)) delete n->value;
  m_animations.clear();
}

void GxAnim2DAttributeLib::serialize(Serializer& w) {
  if (!w.isWriting() || m_animations.isEmpty()) return;
  w.beginElement("GxAnim2DAttribute");
  for (auto* n = m_animations.first(); n; n = m_animations.next(n)) n->value->serialize(w);
  w.endElement();
}
