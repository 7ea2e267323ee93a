/*
 * Reads typed attribute values and walks the elements of the flow XML. A null element counts as
 * one without the attribute, so lookups can be chained without a test at each step.
 */
#include "GameFlowXml.h"

#include <tinyxml.h>

#include <cstring>

#include "UIText.h"

bool flowHas(const TiXmlElement* element, const char* name) { return element && element->Attribute(name); }

bool flowBool(const TiXmlElement* element, const char* name, bool absent) {
  const char* value = element ? element->Attribute(name) : nullptr;
  if (!value) return absent;
  // The match is exact: "False", "0" and an empty value all count as true.
  return std::strcmp(value, "false") != 0;
}

int flowWhole(const TiXmlElement* element, const char* name) {
  return parseSaturatingInt(element ? element->Attribute(name) : nullptr);
}

float flowDecimal(const TiXmlElement* element, const char* name) { return flowText(element, name).toFloat(); }

KivWString flowText(const TiXmlElement* element, const char* name) {
  return KivWString(element ? element->Attribute(name) : nullptr);
}

void flowList(const TiXmlElement* element, const char* name, KivArray<KivWString>& out) {
  out.clear();
  parseStringArray(element ? element->Attribute(name) : nullptr, out);
}

TiXmlElement* flowChild(const TiXmlElement* parent, const char* name) {
  return parent ? const_cast<TiXmlElement*>(parent)->FirstChildElement(name) : nullptr;
}

TiXmlElement* flowNext(const TiXmlElement* element) {
  // Value() is the element's own tag name, so siblings with other tags are skipped.
  return element ? const_cast<TiXmlElement*>(element)->NextSiblingElement(element->Value()) : nullptr;
}
