/*
 * Drives a UI manager from outside: made-up SDL events are translated, queued in the keyboard and
 * stylus managers, passed on by EventManager's update and followed by the UI manager's own update.
 * A recorder turns the resulting events and commands into strings, while the XML fixture and the
 * loaders supply layers and actors. The input, event and state managers are singletons shared by
 * the whole process, so startUIInput comes before a heap baseline and shutDownUIInput ends the
 * test's use of them.
 */
#include "UITestSupport.h"

#include <tinyxml.h>

#include <cstring>

#include "EventManager.h"
#include "GxLayer2D.h"
#include "KeyboardManager.h"
#include "Memory.h"
#include "SDLInputTranslation.h"
#include "StateManager.h"
#include "StylusManager.h"
#include "UIAttribute.h"
#include "UICommand.h"
#include "UILayer.h"
#include "Serializer.h"
#include "UINames.h"

std::string narrow(const KivWString& s) { return KivWStringToChar(s).c_str(); }

UIAttribute uiAttribute(const char* name, const char* value) {
  UIAttribute a;
  a.setName(KivWString(name));
  a.setValue(KivWString(value));
  return a;
}

void UIRecorder::onUIEvent(KivUIEvent::UIEvent& event) {
  lines.push_back("E:" + narrow(event.event) + ">" + narrow(event.target));
  // 0xFFFFFFFF stands for an event without an input record, so codes gets one entry per event.
  // Commands add to lines alone, so the indexes of the two vectors part once a command is heard.
  codes.push_back(event.param ? event.param->getCode() : 0xFFFFFFFFu);
}

void UIRecorder::onCommand(UICommand& command) {
  const char* p = command.getParamChars();
  // Null parameters are written as empty parentheses, as in "C:open>menu()".
  lines.push_back("C:" + narrow(command.getCommand()) + ">" + narrow(command.getTarget()) + "(" +
                  (p ? p : "") + ")");
}

void TestUIManager::onInputEvent(PCInputEvent& event) {
  if (event.getType() != PCInputEvent::TYPE_KEY_CHAR) {
    UIManager::onInputEvent(event);
    return;
  }
  // Characters are dropped until the manager has had 10 updates, which UIInputDriver's warm-up
  // supplies.
  if (getUpdateCount() < 10) return;
  inputRecord().setType(event.getType());
  inputRecord().setCode(event.getCode());
  if (!getActiveLayerPtr()) return;
  KivUIEvent::UIEvent queued;
  queued.event = UINames::get().buttonCodePress;
  queued.target = getActiveLayerPtr()->id;
  // The event carries a pointer to the input record, so type and code must be stored there before
  // it is queued.
  queued.param = &getInputRecord();
  queueUIEvent(queued);
}

UIInputDriver::UIInputDriver(UIManager* manager, bool warmUp) : m_pManager(manager) {
  if (warmUp)
    for (int i = 0; i < 10; ++i) manager->update(16);
}

void UIInputDriver::key(int sdlKey, bool down, uint16_t unicode) {
  SDL_Event e;
  // Zeroing gives the modifiers and other fields not set below a defined value.
  std::memset(&e, 0, sizeof e);
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.type = e.type;
  e.key.keysym.sym = static_cast<SDLKey>(sdlKey);
  e.key.keysym.unicode = unicode;
  KeyEvent k;
  makeKeyEvent(k, e);
  KeyboardManager::getInstance()->queueKeyEvent(k);
}

void UIInputDriver::mouse(uint8_t type, uint16_t x, uint16_t y) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  // A motion event has no button field, so it is filled through its own union member; presses and
  // releases name the left button.
  if (type == SDL_MOUSEMOTION) {
    e.motion.type = type;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  StylusEvent s;
  makeStylusEvent(s, e, 1024, 768);
  StylusManager::getInstance()->queueStylusEvent(s);
}

void UIInputDriver::deliver() { EventManager::getInstance()->update(16); }

void UIInputDriver::frame() {
  // Input goes out before the UI update, so that update can act on it in the same frame.
  deliver();
  m_pManager->update(16);
}

void startUIInput() {
  {
    // The inner scope destroys the listener before the second update, so one frame runs with it
    // and one without.
    PCInputListener warmUp;
    EventManager::getInstance()->update(16);
  }
  EventManager::getInstance()->update(16);
}

void shutDownUIInput() {
  EventManager::deleteInstance();
  KeyboardManager::releaseInstance();
  StylusManager::releaseInstance();
}

UIXmlFixture::UIXmlFixture(const std::string& text) {
  XmlResource::initStatics();
  XmlResource::setRootTag(KivWString("KIV"));
  // The copy includes the terminating zero, but load is told the length without it: a text of 6
  // characters takes 7 bytes and is passed as 6.
  void* bytes = Memory::allocate(text.size() + 1, Memory::HEAP_CURRENT, 4);
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  m_resource.load(bytes, static_cast<uint32_t>(text.size()));
}

UIXmlFixture::~UIXmlFixture() {
  // The reverse of the constructor: the resource is unloaded while the statics still exist.
  m_resource.unload();
  XmlResource::freeStatics();
}

TiXmlElement* UIXmlFixture::element(const char* type, const char* id) const {
  return m_resource.findElement(KivWString(type), KivWString(id));
}

namespace {

// Builds the tree as the manager writes. m_open is the element that receives attributes and
// children, null at document level. LinkEndChild gives each new element to the tree, so m_open
// owns nothing.
class TreeSerializer : public Serializer {
 public:
  bool isWriting() override { return true; }
  void bytes(uint32_t*, void*) override {}
  void u32(uint32_t*) override {}
  void beginElement(const char* name) override {
    auto* e = new TiXmlElement(name);
    if (m_open)
      m_open->LinkEndChild(e);
    else
      m_document.LinkEndChild(e);
    m_open = e;
  }
  void endElement() override {
    if (!m_open) return;
    TiXmlNode* parent = m_open->Parent();
    // The parent of a top-level element is the document, for which ToElement gives null, so
    // closing it returns to document level.
    m_open = parent ? parent->ToElement() : nullptr;
  }
  void attribute(const char* name, const char* value) override {
    // An attribute written while no element is open is dropped.
    if (m_open) m_open->SetAttribute(name, value);
  }
  std::string text() {
    TiXmlPrinter printer;
    m_document.Accept(&printer);
    return printer.CStr();
  }

 private:
  TiXmlDocument m_document;
  TiXmlElement* m_open = nullptr;
};

}  // namespace

std::string writtenXml(UIManager& manager) {
  TreeSerializer w;
  manager.serialize(w);
  return w.text();
}

void loadTestLayer(UIManager* manager, UILayer* layer, TiXmlElement* element) {
  for (TiXmlElement* e = element->FirstChildElement("Actor"); e; e = e->NextSiblingElement("Actor")) {
    const char* draw = e->Attribute("draw");
    UIActor* actor = draw && std::strcmp(draw, "1") == 0 ? new DrawingTestActor : new UIActor;
    actor->setUIManager(manager);
    const char* id = e->Attribute("id");
    if (!layer->addActor(actor, KivWString(id ? id : ""))) {
      // A refused actor still belongs to this function, so it is deleted and its attributes are
      // skipped.
      delete actor;
      continue;
    }
    for (TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
      // "id" has gone through addActor and "draw" has chosen the class, so neither is passed on as
      // an attribute.
      if (std::strcmp(a->Name(), "id") == 0 || std::strcmp(a->Name(), "draw") == 0) continue;
      UIAttribute attribute;
      attribute.setName(KivWString(a->Name()));
      attribute.setValue(KivWString(a->Value()));
      // An attribute that the actor does not accept is stored on it instead of being lost.
      if (!actor->setAttribute(attribute)) actor->storeAttribute(attribute, 1);
    }
  }
}

UILayerPtr layerRecord(const char* id, TiXmlElement* element) {
  UILayerPtr record;
  record.id = KivWString(id);
  record.element = element;
  return record;
}

UILayer* addCodeLayer(UIManager& manager, const char* id) {
  UILayerPtr record;
  record.id = KivWString(id);
  record.layer = new UILayer;
  record.layer->setUIManager(&manager);
  record.layer->setId(record.id);
  return manager.addLayer(record, record.id) ? record.layer : nullptr;
}

FakeCurrentState* pushFakeCurrentState(const char* className) {
  auto* state = new FakeCurrentState(className);
  StateManager* states = StateManager::getInstance();
  states->pushState(state);
  states->update(16);  // completes the push
  return state;
}

HeapBaseline::HeapBaseline() {
  // Creates the names first, so that their allocations are not counted as a difference later.
  UINames::get();
  for (int h = 0; h < 7; ++h) m_live[h] = Memory::heapStats(h).liveAllocations;
}

std::string HeapBaseline::difference() const {
  std::string out;
  for (int h = 0; h < 7; ++h) {
    // The conversion to signed 64 bits lets a fall from 12 to 10 come out as -2 instead of
    // wrapping round.
    const int64_t d = int64_t(Memory::heapStats(h).liveAllocations) - int64_t(m_live[h]);
    if (d)
      out += std::string(out.empty() ? "" : " ") + Memory::heapName(h) + ":" + (d > 0 ? "+" : "") +
             std::to_string(d);
  }
  return out;
}

DrawingTestActor::DrawingTestActor() { m_rect.m_pTransformParent = this; }

DrawingTestActor::~DrawingTestActor() {
  // The 2D layer refers to the member rect, so the rect must leave it before it is destroyed.
  if (GxLayer2D* l = m_rect.getLayer()) l->removeActor(&m_rect);
}

void DrawingTestActor::setLayer(UILayer* layer) {
  UIActor::setLayer(layer);
  // A null layer reaches the base class alone; detach and the destructor take the rect out of its
  // 2D layer.
  if (layer) layer->getLayer2D()->addActor(&m_rect);
}

void DrawingTestActor::addToLayer(UILayer* layer, UIActor* next) {
  layer->getLayer2D()->insertActor(&m_rect, next ? next->getGxActor() : nullptr);
}

bool DrawingTestActor::detach() {
  if (GxLayer2D* l = m_rect.getLayer()) l->removeActor(&m_rect);
  return UIActor::detach();
}

// The caller owns the actor until a layer takes it. The offset is in the position, not the border:
// 10, 20, 30, 40 gives position 10,20 and border 0,0,30,40.
UIActor* makeHitActor(float x, float y, float w, float h) {
  auto* a = new UIActor;
  a->setPosition(Vector2(x, y));
  a->setBorder(0, 0, w, h);
  return a;
}
