// UICommon: what the UI manager and every UI object share: an id and two
// owned maps, named styles and named sets of event handlers, in the landed
// KivWString key order. Main thread only.
#pragma once
#include "KivMap.h"
#include "KivWString.h"

class Serializer;
class UIEventHandlers;
class UIStyle;

class UICommon {
 public:
  UICommon() = default;
  // Deletes every handler set and style.
  virtual ~UICommon();
  UICommon(const UICommon&) = delete;
  UICommon& operator=(const UICommon&) = delete;

  virtual const KivWString& getId() const { return m_id; }
  virtual void setId(const KivWString& id) { m_id = id; }
  // writeStyles, then writeEventHandlers.
  virtual void serialize(Serializer& w);
  // Each style with attributes, in key order: element "UIStyle" with "id"
  // and the style's own attributes. Styles without attributes are skipped.
  virtual void writeStyles(Serializer& w);
  // Each handler set, in key order, also empty ones: element
  // "UIEventHandlers" with "id" and the set's own handlers.
  virtual void writeEventHandlers(Serializer& w);

  // Takes the style under id (true). An id already present (a UI file
  // naming it twice) is logged, "Failed to add the UIStyle because a UIStyle
  // with the same key already exists", and refused (false): the caller keeps
  // the style. Null is refused.
  virtual bool addStyle(UIStyle* style, const KivWString& id);
  // Deletes the style of id; false when there is none.
  virtual bool removeStyle(const KivWString& id);
  virtual UIStyle* findStyle(const KivWString& id) const;
  // The same for handler sets ("Failed to add the UIEventHandlers because a
  // UIEventHandlers with the same key already exists").
  virtual bool addEventHandlers(UIEventHandlers* handlers, const KivWString& id);
  virtual bool removeEventHandlers(const KivWString& id);
  virtual UIEventHandlers* findEventHandlers(const KivWString& id) const;

  const KivMap<UIStyle*, KivWString>& getStyles() const { return m_styles; }
  const KivMap<UIEventHandlers*, KivWString>& getEventHandlerSets() const { return m_handlerSets; }

 private:
  KivWString m_id;
  KivMap<UIStyle*, KivWString> m_styles;
  KivMap<UIEventHandlers*, KivWString> m_handlerSets;
};
