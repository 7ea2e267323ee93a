// UI objects and the UI manager: command routing, styles and handler sets on
// objects, and the manager's queue, input gate, active layer and unloading,
// as tables of what the listeners hear in which order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputEvent.h"
#include "LogCapture.h"
#include "MemorySerializer.h"
#include "UIAttribute.h"
#include "UICommand.h"
#include "UIEventHandler.h"
#include "UILayer.h"
#include "UIStyle.h"
#include "UITestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// Notes which object ran which command, then runs it as a UIActor does.
struct CommandProbe : UIActor {
  // The log is borrowed: the probe appends to it on each command and never frees it, so the Lines
  // must outlive any command the actor may still run.
  explicit CommandProbe(Lines* log) : log(log) {}
  void handleUICommand(UICommand& c) override {
    // Noted before the base call, because the base call can run the command on another actor. That
    // keeps the lines in running order, as in "btn runs click" followed by "other runs click".
    log->push_back(narrow(getId()) + " runs " + narrow(c.getCommand()));
    UIActor::handleUICommand(c);
  }
  Lines* log;
};

UIAttribute makeAttr(const char* name, const char* value) {
  UIAttribute a;
  a.setName(KivWString(name));
  a.setValue(KivWString(value));
  return a;
}

// The caller gets a heap object. Tests that run or queue it themselves delete it afterwards, while
// commands given to addHandler are left to the handler.
UICommand* makeCommand(const char* name, const char* target = "", const char* param = nullptr) {
  auto* c = new UICommand;
  c->setCommand(KivWString(name));
  c->setTarget(KivWString(target));
  c->setParam(param);
  return c;
}

// A handler of event (key: its param) running the commands, in its own set.
UIEventHandler* addHandler(UIEventHandlers& set, const char* event, std::vector<UICommand*> commands,
                           const char* key = nullptr) {
  auto* h = new UIEventHandler(&set);
  h->setEvent(KivWString(event));
  // A null key leaves the handler without a filter, so an enabled actor runs it for any key and
  // also for an event that carries no input.
  h->setParam(key);
  for (UICommand* c : commands) h->addCommand(c);
  set.addHandler(h);
  return h;
}

KivUIEvent::UIEvent makeEvent(const char* name, const char* target = "",
                              const PCInputEvent* param = nullptr) {
  KivUIEvent::UIEvent e;
  e.event = KivWString(name);
  e.target = KivWString(target);
  // Just the pointer is stored, so the PCInputEvent must stay alive until the event has been
  // handled.
  e.param = param;
  return e;
}

class UIManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder.addToUIManager(&manager);
    main = addCodeLayer("main");
  }
  void TearDown() override {
    recorder.removeFromUIManager(&manager);
    manager.setActiveLayer(KivWString("<none>"));
  }
  // A loaded layer built in code, registered under id.
  UILayer* addCodeLayer(const char* id) {
    // The leading :: is needed because this method hides the free helper of the same name inside
    // the class.
    UILayer* layer = ::addCodeLayer(manager, id);
    EXPECT_NE(layer, nullptr);
    return layer;
  }
  // A must have a constructor taking a Lines pointer, since each actor is built with the fixture's
  // ran list.
  template <class A = UIActor>
  A* addActor(UILayer* layer, const char* id) {
    A* a = new A(&ran);
    a->setUIManager(&manager);
    EXPECT_TRUE(layer->addActor(a, KivWString(id)));
    return a;
  }
  // One update delivers what is queued, including entries added while it runs, up to the growth
  // limit tested below.
  void flush() { manager.update(16); }

  TestUIManager manager;
  UIRecorder recorder;
  UILayer* main = nullptr;
  Lines ran;
};

// The actor that is handed the command runs it in every row. Naming another actor makes that one
// run it too, and the listeners hear the command unless the target resolves to nothing, as with
// "nobody".
TEST_F(UIManagerTest, CommandRoutingTable) {
  const struct {
    const char* target;
    Lines ran;
    Lines heard;
  } cases[] = {
      {"", {"btn runs click"}, {"C:click>(p)"}},
      {"btn", {"btn runs click"}, {"C:click>btn(p)"}},
      {"other", {"btn runs click", "other runs click"}, {"C:click>other(p)"}},
      {"GameState", {"btn runs click"}, {"C:click>GameState(p)"}},
      {"nobody", {"btn runs click"}, {}},
  };
  manager.setActiveLayer(KivWString("main"));
  auto* btn = addActor<CommandProbe>(main, "btn");
  addActor<CommandProbe>(main, "other");
  pushFakeCurrentState("GameState");
  // Delivers the events left over from activating the layer, so that they do not show up in the
  // first row's lines.
  flush();
  for (const auto& c : cases) {
    recorder.lines.clear();
    ran.clear();
    UICommand* command = makeCommand("click", c.target, "p");
    btn->handleUICommand(*command);
    // Deleted before the flush on purpose: the listeners must still hear the command, so the queue
    // cannot depend on the caller's object.
    delete command;
    flush();
    EXPECT_EQ(ran, c.ran) << c.target;
    EXPECT_EQ(recorder.lines, c.heard) << c.target;
  }
  shutDownUIInput();
}

// These two commands are consumed by the actor, so no "C:" line is expected. For sendEvent the
// parameter becomes the event name, and an empty target falls back to the sender: "ping" goes to
// btn, while "pong" keeps its target x. For setLayer the parameter is the id of the layer to
// activate.
TEST_F(UIManagerTest, SendEventAndSetLayerAreNotPassedOn) {
  UILayer* other = addCodeLayer("other");
  manager.setActiveLayer(KivWString("main"));
  auto* btn = addActor<CommandProbe>(main, "btn");
  flush();
  recorder.lines.clear();
  UICommand* send = makeCommand("sendEvent", "", "ping");
  UICommand* sendOther = makeCommand("sendEvent", "x", "pong");
  UICommand* layer = makeCommand("setLayer", "", "other");
  btn->handleUICommand(*send);
  btn->handleUICommand(*sendOther);
  btn->handleUICommand(*layer);
  delete send;
  delete sendOther;
  delete layer;
  flush();
  EXPECT_EQ(recorder.lines, (Lines{"E:ping>btn", "E:pong>x", "E:activated>other"}));
  EXPECT_TRUE(other->isActive());
  EXPECT_FALSE(main->isActive());
}

// Both styles name themselves, and first also names second, so following the names without a guard
// would not end. Applied in order, tint becomes red and then blue, and a single tint attribute is
// left.
TEST_F(UIManagerTest, StylesNamingThemselvesApplyOnceAndTheLaterStyleWins) {
  auto* first = new UIStyle;
  first->addAttribute(new UIAttribute(makeAttr("style", "first,second")), false);
  first->addAttribute(new UIAttribute(makeAttr("tint", "red")), false);
  auto* second = new UIStyle;
  second->addAttribute(new UIAttribute(makeAttr("tint", "blue")), false);
  second->addAttribute(new UIAttribute(makeAttr("style", "second")), false);
  manager.addStyle(first, KivWString("first"));
  manager.addStyle(second, KivWString("second"));
  // The unregistered name "missing" does not make the call fail, and it stays in the stored value.
  EXPECT_TRUE(main->setAttribute(makeAttr("style", "first,second,missing")));
  EXPECT_STREQ(main->findAttribute("tint", 1)->getValueChars(), "blue");
  // The second argument counts matches from 1, so asking for 2 checks that blue replaced red
  // instead of being added beside it.
  EXPECT_EQ(main->findAttribute("tint", 2), nullptr);
  EXPECT_STREQ(main->findAttribute("style", 1)->getValueChars(), "first,second,missing");
}

TEST_F(UIManagerTest, KeyHandlersFilterByKeyNameWhileEnabled) {
  manager.setActiveLayer(KivWString("main"));
  auto* btn = addActor<CommandProbe>(main, "btn");
  // The two handlers answer the same event and differ just in the filter. Enter matches both, in
  // the order they were added; space matches the unfiltered one.
  addHandler(btn->getOwnHandlers(), "buttonPress", {makeCommand("enterKey")}, "enter");
  addHandler(btn->getOwnHandlers(), "buttonPress", {makeCommand("anyKey")});
  PCInputEvent enter, space;
  enter.setType(PCInputEvent::TYPE_KEY_DOWN);
  enter.setCode(KEY_ENTER);
  space.setType(PCInputEvent::TYPE_KEY_DOWN);
  space.setCode(KEY_SPACE);
  const struct {
    bool enabled;
    const PCInputEvent* key;
    Lines ran;
  } cases[] = {
      {true, &enter, {"btn runs enterKey", "btn runs anyKey"}},
      {true, &space, {"btn runs anyKey"}},
      {true, nullptr, {"btn runs anyKey"}},
      // Kept as it stands: a disabled actor's key handlers answer every key.
      {false, &space, {"btn runs enterKey", "btn runs anyKey"}},
      {false, nullptr, {"btn runs enterKey", "btn runs anyKey"}},
  };
  for (const auto& c : cases) {
    ran.clear();
    btn->setEnabled(c.enabled);
    KivUIEvent::UIEvent e = makeEvent("buttonPress", "btn", c.key);
    btn->handleUIEvent(e);
    EXPECT_EQ(ran, c.ran) << c.enabled << (c.key ? c.key->getName() : "none");
  }
}

TEST_F(UIManagerTest, ASharedSetNamedTwiceAnswersOnceAndBothValuesAreKept) {
  auto* shared = new UIEventHandlers;
  addHandler(*shared, "stylusTap", {makeCommand("tapped")});
  auto* more = new UIEventHandlers;
  addHandler(*more, "stylusTap", {makeCommand("alsoTapped")});
  manager.addEventHandlers(shared, KivWString("shared"));
  manager.addEventHandlers(more, KivWString("more"));
  manager.setActiveLayer(KivWString("main"));
  auto* btn = addActor<CommandProbe>(main, "btn");
  // The value is a list of set names. The first call names shared twice and the second names it
  // again after more, yet a tap runs "tapped" once, followed by "alsoTapped".
  btn->setAttribute(makeAttr("eventHandlers", "shared,shared"));
  btn->setAttribute(makeAttr("eventHandlers", "more,shared"));
  KivUIEvent::UIEvent tap = makeEvent("stylusTap", "btn");
  // The event goes straight to the actor and not through the queue, so the commands have run by
  // the time the call returns and no flush is needed.
  btn->handleUIEvent(tap);
  EXPECT_EQ(ran, (Lines{"btn runs tapped", "btn runs alsoTapped"}));
  EXPECT_STREQ(btn->findAttribute("eventHandlers", 1)->getValueChars(), "shared,shared");
  // Unlike tint in the style test, a second eventHandlers attribute is kept beside the first, so
  // index 2 finds it.
  EXPECT_STREQ(btn->findAttribute("eventHandlers", 2)->getValueChars(), "more,shared");
}

TEST_F(UIManagerTest, AnEventSendingItselfIsCutAfterTheGrowthLimit) {
  LogCapture log;
  manager.setActiveLayer(KivWString("main"));
  auto* btn = addActor<CommandProbe>(main, "btn");
  // Each delivered ping queues the next one, so the queue would never run empty without a limit.
  addHandler(btn->getOwnHandlers(), "ping", {makeCommand("sendEvent", "", "ping")});
  flush();
  recorder.lines.clear();
  manager.queueUIEvent(makeEvent("ping", "btn"));
  flush();
  // The ping queued by the test plus 4096 added during the flush gives 4097 lines, and the next
  // ping stays in the queue. The second flush starts from that one and adds another 4097, making
  // 8194.
  EXPECT_EQ(recorder.lines.size(), 1u + UIManager::kFlushGrowthLimit);
  EXPECT_EQ(manager.getQueue().count(), 1u);
  flush();
  EXPECT_EQ(recorder.lines.size(), 2u + 2 * UIManager::kFlushGrowthLimit);
  // Both flushes reach the limit, but the message is expected just once.
  EXPECT_EQ(
      log.messages(),
      (Lines{"The UI queue grew by 4096 entries during one flush; the rest waits for the next update"}));
}

// Queues "late" when it hears "a".
struct EchoListener : UIListener {
  explicit EchoListener(UIManager* m) : manager(m) {}
  void onUIEvent(KivUIEvent::UIEvent& e) override {
    // Queued in the middle of a flush, so the test can see where new entries land: behind those
    // already waiting, but still within the same update.
    if (narrow(e.event) == "a") manager->queueUIEvent(makeEvent("late"));
  }
  UIManager* manager;
};

TEST_F(UIManagerTest, EventOrderTable) {
  EchoListener echo(&manager);
  echo.addToUIManager(&manager);
  UILayer* side = addCodeLayer("side");
  // The side layer is not active, so sideB must not run even though the event addressed to it is
  // heard by the listeners.
  addHandler(side->getOwnHandlers(), "b", {makeCommand("sideB")});
  manager.setActiveLayer(KivWString("main"));
  auto* btn = addActor<CommandProbe>(main, "btn");
  addHandler(btn->getOwnHandlers(), "b", {makeCommand("fromB")});
  addHandler(main->getOwnHandlers(), "b", {makeCommand("layerB")});
  flush();
  recorder.lines.clear();
  ran.clear();
  UICommand* cmd = makeCommand("save", "", "1");
  manager.queueUIEvent(makeEvent("a"));
  manager.queueUICommand(*cmd);
  manager.queueUIEvent(makeEvent("b", "btn"));
  manager.queueUIEvent(makeEvent("b", "side"));  // a layer, not active
  manager.queueUIEvent(makeEvent("b", "main"));
  manager.queueUIEvent(makeEvent("b", "ghost"));
  // The queue still delivers "save" with its parameter after this delete, so the caller may free a
  // command once it is queued.
  delete cmd;
  flush();
  // Commands the targets run for themselves queue behind everything before.
  EXPECT_EQ(recorder.lines, (Lines{"E:a>", "C:save>(1)", "E:b>btn", "E:b>side", "E:b>main", "E:b>ghost",
                                   "E:late>", "C:fromB>()", "C:layerB>()"}));
  // The command reached the listeners only; the inactive layer ran nothing.
  EXPECT_EQ(ran, (Lines{"btn runs fromB"}));
  // A single update was enough for the six queued entries and the three added during delivery.
  EXPECT_EQ(manager.getQueue().count(), 0u);
  // The echo listener is a local that dies before the fixture's manager, so it has to be detached
  // here.
  echo.removeFromUIManager(&manager);
}

TEST_F(UIManagerTest, InputCountsFromTheTenthUpdate) {
  manager.setActiveLayer(KivWString("main"));
  UIInputDriver input(&manager, false);
  // Nine updates by hand make the next frame the tenth. The press at 10,10 comes before that
  // update and is dropped, while the input of the following frame is heard.
  for (int i = 0; i < 9; ++i) manager.update(16);
  recorder.lines.clear();
  input.press(10, 10);
  input.frame();  // the tenth update starts after the input arrived
  EXPECT_EQ(recorder.lines, Lines{});
  // The press is entered before the key, so the expected order cannot come from the order of
  // arrival.
  input.press(20, 20);
  input.key(SDLK_RETURN, true, '\r');
  input.frame();
  // The keyboard manager delivers before the pointer manager.
  EXPECT_EQ(recorder.lines, (Lines{"E:buttonPress>main", "E:buttonCodePress>main", "E:stylusDown>main"}));
  shutDownUIInput();
}

TEST_F(UIManagerTest, AllInputOfOneFrameReadsTheLastInput) {
  manager.setActiveLayer(KivWString("main"));
  UIInputDriver input(&manager);
  recorder.lines.clear();
  recorder.codes.clear();
  input.key(SDLK_a, true, 'a');
  input.key(SDLK_b, true, 'b');
  input.frame();
  EXPECT_EQ(recorder.lines, (Lines{"E:buttonPress>main", "E:buttonCodePress>main", "E:buttonPress>main",
                                   "E:buttonCodePress>main"}));
  // The recorded code is the character times 256 plus the key code. All four events carry the
  // values of b, including the two caused by a, because they are delivered after both keys have
  // arrived.
  const unsigned lastInput = 'b' * 256 + KEY_A + 1;
  EXPECT_EQ(recorder.codes, (std::vector<unsigned>{lastInput, lastInput, lastInput, lastInput}));
  shutDownUIInput();
}

TEST_F(UIManagerTest, NoInputEventWithoutAnActiveLayer) {
  // SetUp adds main but does not activate it, so the press has no layer to go to.
  UIInputDriver input(&manager);
  input.press(5, 5);
  input.frame();
  EXPECT_EQ(recorder.lines, Lines{});
  shutDownUIInput();
}

TEST_F(UIManagerTest, SetActiveLayerSameAndUnknownIds) {
  manager.setActiveLayer(KivWString("main"));
  // Activating the layer that is already active queues no second "activated" event.
  manager.setActiveLayer(KivWString("main"));
  flush();
  EXPECT_EQ(recorder.lines, (Lines{"E:activated>main"}));
  // An unknown id deactivates main and leaves no active layer, without any event. The layer itself
  // stays registered.
  manager.setActiveLayer(KivWString("unknown"));
  flush();
  EXPECT_EQ(recorder.lines, (Lines{"E:activated>main"}));
  EXPECT_FALSE(main->isActive());
  EXPECT_EQ(manager.getActiveLayer(), nullptr);
  // loadAll: nothing is unloaded.
  EXPECT_EQ(manager.getLayer(KivWString("main")), main);
}

TEST_F(UIManagerTest, DuplicateLayerIdsAreLoggedAndRefused) {
  LogCapture log;
  UILayerPtr again;
  again.id = KivWString("main");
  // The record has an id but no layer. The id alone decides the refusal, and the layer registered
  // first stays in place.
  EXPECT_FALSE(manager.addLayer(again, again.id));
  EXPECT_EQ(manager.getLayer(KivWString("main")), main);
  EXPECT_EQ(log.messages(),
            (Lines{"Failed to add the layer UI because a layer with the same key already exists"}));
}

TEST_F(UIManagerTest, AnActiveRecordWithoutLayerIsLogged) {
  LogCapture log;
  UILayerPtr hollow;
  hollow.id = KivWString("hollow");
  manager.addLayer(hollow, hollow.id);
  manager.setActiveLayer(KivWString("hollow"));
  // With no layer behind the active record there are no actors to search, so btn is not found. A
  // layer's own id still resolves, and the queued event still reaches the listeners.
  EXPECT_EQ(manager.getUIObject(KivWString("btn")), nullptr);
  EXPECT_EQ(manager.getUIObject(KivWString("main")), main);
  manager.queueUIEvent(makeEvent("b", "btn"));
  flush();
  EXPECT_EQ(recorder.lines, (Lines{"E:b>btn"}));
  EXPECT_EQ(log.messages(), (Lines{"An active layer is not loaded", "An active layer is not loaded"}));
}

const char* kTwoLayers = R"(<KIV>
  <Layer id="A"><Actor id="a1" border="0,0,10,10"/><Actor id="a2" draw="1"/></Layer>
  <Layer id="B"><Actor id="b1"/></Layer>
</KIV>)";

TEST(UIManagerUnload, SwitchingLayersUnloadsTheInactiveOneAndLoadsItAgain) {
  // The loader is a static setting shared by all managers, so the previous one is kept and put
  // back at the end for later tests.
  UIManager::LayerLoader previous = UIManager::setLayerLoader(&loadTestLayer);
  UIXmlFixture file(kTwoLayers);
  startUIInput();
  // Taken after the file and the input are set up, so the final comparison covers just what the
  // manager allocates and frees.
  HeapBaseline base;
  {
    UIManager manager;
    // Without loadAll, adding a record loads nothing: A has no layer until it is activated.
    manager.setLoadAll(false);
    manager.addLayer(layerRecord("A", file.element("Layer", "A")), KivWString("A"));
    manager.addLayer(layerRecord("B", file.element("Layer", "B")), KivWString("B"));
    EXPECT_EQ(manager.getLayer(KivWString("A")), nullptr);
    manager.setActiveLayer(KivWString("A"));
    ASSERT_NE(manager.getLayer(KivWString("A")), nullptr);
    EXPECT_NE(manager.getUIObject(KivWString("a2")), nullptr);
    manager.update(16);
    // Taken with A loaded and B not yet loaded. After switching to B and back the heap must match,
    // so unloading and reloading may leave nothing behind.
    const HeapBaseline withA;
    manager.setActiveLayer(KivWString("B"));
    EXPECT_NE(manager.getLayer(KivWString("A")), nullptr);  // until the update ends
    manager.update(16);
    EXPECT_EQ(manager.getLayer(KivWString("A")), nullptr);
    // Unloading drops the layer but keeps its record, which is what allows A to be loaded again.
    ASSERT_NE(manager.findLayerPtr(KivWString("A")), nullptr);
    manager.setActiveLayer(KivWString("A"));
    manager.update(16);
    EXPECT_EQ(manager.getLayer(KivWString("B")), nullptr);
    ASSERT_NE(manager.getLayer(KivWString("A")), nullptr);
    EXPECT_NE(manager.getLayer(KivWString("A"))->getActor(KivWString("a1")), nullptr);
    EXPECT_EQ(withA.difference(), "");
  }
  EXPECT_EQ(base.difference(), "");
  UIManager::setLayerLoader(previous);
  shutDownUIInput();
}

TEST(UIManagerSerialize, WritesLoadAllTrueAndSkipsUnloadedLayers) {
  UIManager::LayerLoader previous = UIManager::setLayerLoader(&loadTestLayer);
  UIXmlFixture file(kTwoLayers);
  {
    UIManager manager;
    manager.setId(KivWString("menu"));
    manager.setInitLayerId(KivWString("A"));
    manager.setLoadAll(false);
    manager.addLayer(layerRecord("A", file.element("Layer", "A")), KivWString("A"));
    manager.addLayer(layerRecord("B", file.element("Layer", "B")), KivWString("B"));
    // Activating B loads it at once, without an update. A is named as the initial layer but was
    // never loaded, so the output mentions it just in initLayer.
    manager.setActiveLayer(KivWString("B"));
    MemorySerializer w;
    manager.serialize(w);
    EXPECT_EQ(w.xml(),
              "<UIManager> id=\"menu\" initLayer=\"A\" loadAll=\"true\"<UILayer> id=\"B\""
              "<UIActor> id=\"b1\" position=\"0.00,0.00\" translate=\"0.00,0.00\" scale=\"1.00,1.00\""
              " rotateCenter=\"0.00,0.00\" skew=\"0.00,0.00\" focusable=\"false\" visible=\"true\""
              " enabled=\"true\"</></></>");
  }
  UIManager::setLayerLoader(previous);
  shutDownUIInput();
}

}  // namespace
