// The attribute rules of the game-flow XML, shared by the main menu's parse
// and the data lint: booleans are true when present with any value other
// than exactly "false"; whole numbers are an optional sign and decimal digits
// up to the first other character (clamped to the int range; empty or absent
// gives 0); decimals add the digits after the first '.'; lists are split at
// every ',' and not trimmed.
#pragma once
#include "KivArray.h"
#include "KivWString.h"

class TiXmlElement;

bool flowHas(const TiXmlElement* element, const char* name);
bool flowBool(const TiXmlElement* element, const char* name, bool absent);
int flowWhole(const TiXmlElement* element, const char* name);
float flowDecimal(const TiXmlElement* element, const char* name);
// The attribute's text, empty when absent.
KivWString flowText(const TiXmlElement* element, const char* name);
// Clears out, then appends the items of the list attribute.
void flowList(const TiXmlElement* element, const char* name, KivArray<KivWString>& out);

// The first child element of that name, or null (null parents give null).
TiXmlElement* flowChild(const TiXmlElement* parent, const char* name);
// The next sibling element of the same name, or null.
TiXmlElement* flowNext(const TiXmlElement* element);
