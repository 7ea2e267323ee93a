// UIStyle: an ordered list of attributes under an id. Entries may point at
// attributes that another style owns (inherited ones); a style deletes only
// the attributes it owns or that no style owns. Several attributes of one
// name may stand side by side; they apply in list order. Main thread only.
#pragma once
#include "KivArray.h"
#include "KivWString.h"

class Serializer;
class UIAttribute;

class UIStyle {
 public:
  UIStyle() = default;
  // Deletes the attributes owned by this style or by none; unlinks the rest.
  virtual ~UIStyle();
  UIStyle(const UIStyle&) = delete;
  UIStyle& operator=(const UIStyle&) = delete;

  virtual const KivWString& getId() const { return m_id; }
  virtual void setId(const KivWString& id) { m_id = id; }
  // When w is writing: each attribute this style owns and whose name is not
  // empty, in list order. The enclosing "UIStyle" element is the caller's.
  virtual void serialize(Serializer& w);

  // Nothing when the list holds this very attribute or one of the same name
  // and value (false; a fresh attribute not taken stays the caller's).
  // Otherwise appends the attribute itself, or with copy a copy that this
  // style owns (true).
  bool addAttribute(UIAttribute* attribute, bool copy);
  // Among the first n attributes of the same name: when one is this very
  // attribute or has the same value, nothing changes (false). Otherwise the
  // n-th of that name, if any, is removed (deleted when this style or none
  // owns it) and the attribute, or with copy a copy owned here, is appended
  // at the end (true).
  bool replaceAttribute(UIAttribute* attribute, bool copy, unsigned n);
  // The n-th attribute (from 1) named name (UTF-8), or null (also for 0).
  UIAttribute* findAttribute(const char* name, unsigned n) const;

  const KivArray<UIAttribute*>& getAttributes() const { return m_attributes; }
  unsigned count() const { return m_attributes.count(); }
  // The attribute at index; outside the list "Out of bounds array access".
  UIAttribute* getAttribute(unsigned index) const { return m_attributes[index]; }

 private:
  // The attribute to append: itself, or a copy owned here (null on failure).
  UIAttribute* taken(UIAttribute* attribute, bool copy);
  void release(UIAttribute* attribute);

  KivArray<UIAttribute*> m_attributes;
  KivWString m_id;
};
