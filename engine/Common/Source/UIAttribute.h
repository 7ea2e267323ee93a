// UIAttribute: one name and value pair of a UI object, kept as text with its
// UTF-8 form beside it (rebuilt whenever the value is set, so the two always
// agree). An attribute names the UIStyle that owns it, or none. Not counted;
// main thread only.
#pragma once
#include "KivArray.h"
#include "KivWString.h"

class Serializer;
class UIStyle;

class UIAttribute {
 public:
  // Empty name and value.
  explicit UIAttribute(UIStyle* owner = nullptr);
  // Name and value of source, owned by owner.
  UIAttribute(const UIAttribute& source, UIStyle* owner);
  UIAttribute(const UIAttribute& source) : UIAttribute(source, nullptr) {}
  // Copies name and value; the owner stays.
  UIAttribute& operator=(const UIAttribute& other);
  virtual ~UIAttribute() = default;

  // When w is writing: element "UIAttribute" with "name" and "value".
  virtual void serialize(Serializer& w);

  const KivWString& getName() const { return m_name; }
  void setName(const KivWString& name) { m_name = name; }
  UIStyle* getOwner() const { return m_pOwner; }
  void setOwner(UIStyle* owner) { m_pOwner = owner; }

  const KivWString& getValue() const { return m_value; }
  void setValue(const KivWString& value);
  // The value's UTF-8 text.
  const char* getValueChars() const { return m_narrow.c_str(); }
  // Optional sign and decimal digits, clamped to the int range.
  int getValueInt() const;
  float getValueFloat() const { return m_value.toFloat(); }
  // True for "true" in any letter case and for "1"; false otherwise.
  bool getValueBool() const;
  // Appends one float per comma-separated field (an empty field gives 0).
  void getValueFloatArray(KivArray<float>& out) const;
  // Appends every comma-separated field ("a," gives a and "").
  void getValueStringArray(KivArray<KivWString>& out) const;

 private:
  KivWString m_name;
  UIStyle* m_pOwner = nullptr;
  KivWString m_value;
  KivWStringToChar m_narrow;
};
