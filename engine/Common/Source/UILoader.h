// UILoader: turns a UI file (an XML resource) into a UIManager: its shared
// styles, handler sets, animation library and layer records, and fills each
// layer with its actors when the manager loads it (the manager's layer
// loader hook, installed by the UI wiring). A second pass re-applies the
// texts of loaded actors from the same file.
//
// Damaged data is logged and survived: references that name nothing are
// ignored; includes and inherits that loop or nest more than 16 deep are
// skipped (UILoadGuard); a duplicate layer id logs "A Layer with id =\"%s\"
// already exists" and skips the element; a "UICommand" without "command"
// logs "No command specified for the UICommand" and is skipped. The manager
// keeps pointers to the file's elements: the file must stay loaded as long
// as the manager exists. Main thread only.
#pragma once

class TiXmlElement;
class UICommand;
class UIEventHandler;
class UIEventHandlers;
class UILayer;
class UIManager;
class UIStyle;
class XmlResource;

class UILoader {
 public:
  // Loads a "UIManager" element of file into manager (see the .cpp for the
  // order). A file the parser gave up on logs "UI file \"%s\" is damaged
  // (%s) - loading what parsed" once. Null arguments do nothing.
  static void loadUIManager(XmlResource* file, TiXmlElement* element, UIManager* manager);
  // Re-applies "loadAll", the includes and the "text" attribute of every
  // actor element of the active layer (of every layer under loadAll).
  static void reloadUIManager(XmlResource* file, TiXmlElement* element, UIManager* manager);
  // Fills layer from a "UILayer" element: its "inherit" element first, its
  // own attributes and handlers, then its actors.
  static void loadLayer(TiXmlElement* element, UILayer* layer, UIManager* manager);
  // What UIManager's layer loader hook calls.
  static void loadLayerHook(UIManager* manager, UILayer* layer, TiXmlElement* element);

  // Reads a style ("inherit" first, "id", the "UIAttribute" children) into
  // style; returns it.
  static UIStyle* loadUIStyle(TiXmlElement* element, UIStyle* style, UIManager* manager);
  // Reads a handler set ("inherit" first, "id", the "UIEventHandler"
  // children, owned by the set); returns it.
  static UIEventHandlers* loadUIEventHandlers(TiXmlElement* element, UIEventHandlers* set,
                                              UIManager* manager);
  // "event", "param" and the "UICommand" children; returns the handler.
  static UIEventHandler* loadUIEventHandler(TiXmlElement* element, UIEventHandler* handler);
  // "command", "target", "param"; the command, or null (logged) when the
  // element has no "command".
  static UICommand* loadUICommand(TiXmlElement* element, UICommand* command);
};

// The text of an attribute, "" when absent; the helpers the UI loaders share.
const char* uiAttributeText(const TiXmlElement* element, const char* name);
