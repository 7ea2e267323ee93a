// The UI test harness: a recording UIListener, an input driver that sends
// SDL 1.2 events through the shell's real translation into the input
// managers, a UI manager that names character input as the game's does,
// inline-XML UI files, a fake current state for class-name routing, heap
// count baselines and small actors for hit testing and drawing order.
// No GL context is needed.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GxActor2D.h"
#include "KivWString.h"
#include "State.h"
#include "UIActor.h"
#include "UIAttribute.h"
#include "UIListener.h"
#include "UIManager.h"
#include "XmlResource.h"

class TiXmlElement;
class UICommand;

// Hears a manager and writes "E:name>target" per event and
// "C:command>target(param)" per command.
class UIRecorder : public UIListener {
 public:
  void onUIEvent(KivUIEvent::UIEvent& event) override;
  void onCommand(UICommand& command) override;
  std::vector<std::string> lines;
  // The key code / position the events' input records showed when heard.
  std::vector<unsigned> codes;
};

std::string narrow(const KivWString& s);
// An attribute of that name and value, owned by no style.
UIAttribute uiAttribute(const char* name, const char* value);

// Maps character input (type 3) to "buttonCodePress" with the full code, as
// the game's manager does; everything else as the engine's.
class TestUIManager : public UIManager {
 public:
  void onInputEvent(PCInputEvent& event) override;
};

// SDL events through makeKeyEvent / makeStylusEvent into the keyboard and
// pointer managers, delivered by one kernel frame. The manager is warmed up
// with 10 updates first (input counts only after them).
class UIInputDriver {
 public:
  explicit UIInputDriver(UIManager* manager, bool warmUp = true);
  void key(int sdlKey, bool down, uint16_t unicode = 0);
  void press(uint16_t x, uint16_t y) { mouse(SDL_MOUSEBUTTONDOWN, x, y); }
  void move(uint16_t x, uint16_t y) { mouse(SDL_MOUSEMOTION, x, y); }
  void release(uint16_t x, uint16_t y) { mouse(SDL_MOUSEBUTTONUP, x, y); }
  // Delivers what was queued to the managers' listeners (no UI update).
  void deliver();
  // deliver(), then the UI manager's update.
  void frame();

 private:
  void mouse(uint8_t type, uint16_t x, uint16_t y);
  UIManager* m_pManager;
};

// Makes the input managers and their listener lists exist (a listener
// joins and leaves once), so that heap baselines taken afterwards see only
// what the code under test keeps.
void startUIInput();
// Tears the kernel's side down: the task list deletes the input managers.
void shutDownUIInput();

// A UI file given as text: root "KIV", reachable by findElement.
class UIXmlFixture {
 public:
  explicit UIXmlFixture(const std::string& text);
  ~UIXmlFixture();
  TiXmlElement* element(const char* type, const char* id) const;
  XmlResource& resource() { return m_resource; }

 private:
  XmlResource m_resource;
};

// What the manager writes (serialize), built as a TinyXML tree, so that
// attributes written after child elements still land on their element, and
// printed with TinyXML's printer.
std::string writtenXml(UIManager& manager);

// The layer loader of the tests: each "Actor" child of the element becomes
// a UIActor (a DrawingTestActor with draw="1") with its attributes applied
// in document order ("id" through addActor).
void loadTestLayer(UIManager* manager, UILayer* layer, TiXmlElement* element);
// A record of a layer built from the element.
UILayerPtr layerRecord(const char* id, TiXmlElement* element);
// A loaded layer built in code, named id and added to the manager; null when
// the manager refuses it (a layer of that id exists).
UILayer* addCodeLayer(UIManager& manager, const char* id);

// A state whose class identifier is the hash of its name.
class FakeCurrentState : public State {
 public:
  explicit FakeCurrentState(const char* className) : m_id(classNameHash(className)) {}
  uint32_t getClassID() const override { return m_id; }
  void enter() override {}
  void exit(bool) override {}
  void resume() override {}
  void update(float) override {}
  void loadResources() override {}
  bool isLoading() override { return false; }

 private:
  uint32_t m_id;
};
// Pushes a new FakeCurrentState and makes it current at once; the state
// stack owns it (shutDownUIInput deletes both).
FakeCurrentState* pushFakeCurrentState(const char* className);

// Live allocations per heap when taken; expectBack() compares.
class HeapBaseline {
 public:
  HeapBaseline();
  // The heaps whose live count differs, "Name:+n" each; "" when all match.
  std::string difference() const;

 private:
  uint32_t m_live[7];
};

// A UI actor that draws: a GxActor2DRect that it puts into its layer's 2D
// layer, re-places on reorder and takes out on detach.
class DrawingTestActor : public UIActor {
 public:
  DrawingTestActor();
  ~DrawingTestActor() override;
  GxActor2D* getGxActor() override { return &m_rect; }
  void setLayer(UILayer* layer) override;
  void addToLayer(UILayer* layer, UIActor* next) override;
  bool detach() override;

 private:
  GxActor2DRect m_rect;
};

// An actor with a border, at a UI position.
UIActor* makeHitActor(float x, float y, float w, float h);
