/*
 * Keeps a value as text beside a UTF-8 copy and parses it anew on each typed read, so there is no
 * parsed result to go stale. Both constructors and setValue refresh the copy, and assignment goes
 * through setValue for the same reason.
 */
#include "UIAttribute.h"

#include "Serializer.h"
#include "UIText.h"

UIAttribute::UIAttribute(UIStyle* owner) : m_pOwner(owner) { m_narrow.convert(m_value); }

UIAttribute::UIAttribute(const UIAttribute& source, UIStyle* owner)
    : m_name(source.m_name), m_pOwner(owner), m_value(source.m_value) {
  m_narrow.convert(m_value);
}

UIAttribute& UIAttribute::operator=(const UIAttribute& other) {
  if (this != &other) {
    m_name = other.m_name;
    setValue(other.m_value);
  }
  return *this;
}

void UIAttribute::setValue(const KivWString& value) {
  m_value = value;
  m_narrow.convert(m_value);
}

int UIAttribute::getValueInt() const { return parseSaturatingInt(m_value); }

bool UIAttribute::getValueBool() const {
  const std::u16string_view v = m_value.view();
  if (v == u"1") return true;
  // Tested before the loop so that indexing four units stays in range; "true " with a trailing
  // space has five and gives false.
  if (v.size() != 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    const char16_t c = v[i] >= u'A' && v[i] <= u'Z' ? char16_t(v[i] + 32) : v[i];
    if (c != u"true"[i]) return false;
  }
  return true;
}

void UIAttribute::getValueFloatArray(KivArray<float>& out) const { parseFloatArray(m_value, out); }

void UIAttribute::getValueStringArray(KivArray<KivWString>& out) const { parseWStringArray(m_value, out); }

void UIAttribute::serialize(Serializer& w) {
  if (!w.isWriting()) return;
  w.beginElement("UIAttribute");
  writeUIAttribute(w, "name", m_name);
  w.attribute("value", getValueChars());
  w.endElement();
}
