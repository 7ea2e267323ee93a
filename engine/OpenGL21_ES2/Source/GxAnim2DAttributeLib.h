// GxAnim2DAttributeLib: key-frame animations by id, read from a
// "GxAnim2DAttribute" element. Each UI manager owns one; actors find an
// animation by id and play a private copy (GxAnim2DAttribute::copyFrom).
// The library owns its animations. Main thread only.
//
// File format: the element holds "Animation" elements, each with an "id"
// (required, unique within the library), the animation attributes of
// parseGxAnimAttribs, "KeyFrames" children (one per key frame, ascending
// keys) and "AnimEvent" children. A "KeyFrames" element has "key" (required;
// stringToInt modulo 65536), "translate", "scale", "skew" ("x,y"; one number
// gives both), "rotate" (degrees, kept as radians), "color" and "colorMask"
// ("r,g,b" or "r,g,b,a"; alpha 255 when absent) and the tangent coefficients
// "translatecoeff", "rotatecoeff", "scalecoeff", "skewcoeff", "colorcoeff",
// "colormaskcoeff". Empty or absent attributes keep the KeyFrameData defaults.
#pragma once
#include <cstdint>

#include "ClassHash.h"
#include "KivMap.h"
#include "KivObject.h"
#include "KivWString.h"

class GxAnim2DAttribute;
class TiXmlElement;

class GxAnim2DAttributeLib : public KivObject {
 public:
  using AnimationMap = KivMap<GxAnim2DAttribute*, KivWString>;

  GxAnim2DAttributeLib() = default;
  // Clears the library.
  ~GxAnim2DAttributeLib() override;
  GxAnim2DAttributeLib(const GxAnim2DAttributeLib&) = delete;
  GxAnim2DAttributeLib& operator=(const GxAnim2DAttributeLib&) = delete;

  KIV_CLASS_ID(GxAnim2DAttributeLib)
  // When w is writing and the library is not empty: a "GxAnim2DAttribute"
  // element holding each animation in id order. An empty library writes
  // nothing.
  void serialize(Serializer& w) override;
  virtual const char* getClassName() const { return "GxAnim2DAttributeLib"; }

  // Adds every "Animation" child of element (null: nothing); loads
  // accumulate. Problems are logged and the item skipped:
  //   "ERROR: No id specified for the Animation in GxSpriteResource - Skipped"
  //   "ERROR: Animation with id=\"%s\" already exists in GxSpriteResource - Skipped"
  //   "ERROR: Unable to find the key value for animation %s  - Skipped"
  //   "ERROR: Animation %s has no key frames - Skipped"
  // (an animation without a usable key frame never enters the library), and
  // the lines of parseGxAnimAttribs for its "AnimEvent" children.
  void load(TiXmlElement* element);
  // The animation of that id, or null. Callers play copies and must neither
  // keep nor change it.
  GxAnim2DAttribute* findAnimation(const KivWString& id) const;
  // Deletes every animation.
  void clear();
  const AnimationMap& getAnimations() const { return m_animations; }

 private:
  AnimationMap m_animations;
};
