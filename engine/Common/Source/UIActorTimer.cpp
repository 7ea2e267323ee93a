/*
 * Sends three flags and three number lists to the inherited setters and hands other names to
 * UIActor::setAttribute, with the pointer form checking for null before forwarding to the
 * reference form.
 */
#include "UIActorTimer.h"

#include "KivAssert.h"
#include "UIAttribute.h"
#include "UINames.h"

bool UIActorTimer::setAttribute(const UIAttribute* attribute) {
  KIV_ASSERT(attribute, "NULL pointer passet to UIActorTimer::setAttribute");
  return attribute ? setAttribute(*attribute) : false;
}

bool UIActorTimer::setAttribute(const UIAttribute& attribute) {
  const UINames& n = UINames::get();
  const KivWString& name = attribute.getName();
  if (name == n.focusable) {
    setFocusable(attribute.getValueBool());
    return true;
  }
  if (name == n.visible) {
    setVisible(attribute.getValueBool());
    return true;
  }
  if (name == n.enabled) {
    setEnabled(attribute.getValueBool());
    return true;
  }
  if (!(name == n.border || name == n.position || name == n.translate))
    return UIActor::setAttribute(attribute);
  // Starts empty because getValueFloatArray appends, so the count is the value's field count:
  // "1,2,3" gives 3, which fits none of the three names and changes nothing.
  KivArray<float> v;
  attribute.getValueFloatArray(v);
  if (name == n.border) {
    if (v.count() == 4) setBorder(v[0], v[1], v[2], v[3]);
  } else if (v.count() == 2) {
    if (name == n.position)
      setPosition(Vector2(v[0], v[1]));
    else
      setTranslate(Vector2(v[0], v[1]));
  }
  return true;
}
