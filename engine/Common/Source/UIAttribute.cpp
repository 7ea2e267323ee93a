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
  static const KivWString kTrue("true"), kOne("1");
  return m_value.toLower() == kTrue || m_value == kOne;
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
