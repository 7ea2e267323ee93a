/*
 * Keeps an ordered list of attribute pointers in which owned and borrowed entries mix. The owner
 * recorded in each attribute decides whether this style deletes it and writes it out, so adding,
 * replacing, destroying and serializing all depend on that mark.
 */
#include "UIStyle.h"

#include <new>

#include "KivAssert.h"
#include "Serializer.h"
#include "UIAttribute.h"

UIStyle::~UIStyle() {
  for (UIAttribute* a : m_attributes) release(a);
}

// An attribute without an owner is treated as this style's own, so it may sit in one style only;
// two would both delete it.
void UIStyle::release(UIAttribute* attribute) {
  if (attribute && (attribute->getOwner() == this || !attribute->getOwner())) delete attribute;
}

UIAttribute* UIStyle::taken(UIAttribute* attribute, bool copy) {
  if (!copy) return attribute;
  UIAttribute* own = new (std::nothrow) UIAttribute(*attribute, this);
  KIV_ASSERT(own, "new attribute failed");
  return own;
}

bool UIStyle::addAttribute(UIAttribute* attribute, bool copy) {
  KIV_ASSERT(attribute, "invalid attribute");
  if (!attribute) return false;
  for (UIAttribute* a : m_attributes)
    if (a == attribute || (a->getName() == attribute->getName() && a->getValue() == attribute->getValue()))
      return false;
  UIAttribute* entry = taken(attribute, copy);
  if (!entry) return false;
  m_attributes.add(entry);
  return true;
}

// With red, blue under one name and n = 2, storing green drops blue and leaves red, green; with n
// = 1 it leaves blue, green. Fewer than n matches means a plain append.
bool UIStyle::replaceAttribute(UIAttribute* attribute, bool copy, unsigned n) {
  KIV_ASSERT(attribute, "invalid attribute");
  if (!attribute) return false;
  unsigned seen = 0;
  unsigned nth = KivArray<UIAttribute*>::kNotFound;
  for (unsigned i = 0; i < m_attributes.count() && seen < n; ++i) {
    UIAttribute* a = m_attributes[i];
    if (!(a->getName() == attribute->getName())) continue;
    if (a == attribute || a->getValue() == attribute->getValue()) return false;
    if (++seen == n) nth = i;
  }
  // The copy is made before the old entry is released, so a failed allocation leaves the list as
  // it was.
  UIAttribute* entry = taken(attribute, copy);
  if (!entry) return false;
  if (nth != KivArray<UIAttribute*>::kNotFound) {
    release(m_attributes[nth]);
    m_attributes.remove(nth, 1);
  }
  m_attributes.add(entry);
  return true;
}

UIAttribute* UIStyle::findAttribute(const char* name, unsigned n) const {
  if (!name || n == 0) return nullptr;
  const KivWString wanted(name);
  unsigned seen = 0;
  for (UIAttribute* a : m_attributes)
    if (a->getName() == wanted && ++seen == n) return a;
  return nullptr;
}

void UIStyle::serialize(Serializer& w) {
  if (!w.isWriting()) return;
  for (UIAttribute* a : m_attributes)
    if (a->getOwner() == this && a->getName().length() > 0) a->serialize(w);
}
