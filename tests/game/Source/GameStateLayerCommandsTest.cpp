// The layer, animation and slider command words of a game state, and the
// events of onUIEvent: the keys, the popup events and forwarding to the
// state of another class.
#include <gtest/gtest.h>

#include "GxAnim2DAttribute.h"
#include "InputEvent.h"
#include "PopupStateFixture.h"

namespace {

using LayerCommandTest = PopupStateTest;

TEST_F(LayerCommandTest, LayerWordsListActivateAndShowKnownLayers) {
  Probe* probe = pushProbe();
  UILayer* options = layer(probe, "OptionsLayer");
  UILayer* cursor = layer(probe, "CursorLayer");
  GraphicsManager* graphics = GraphicsManager::getInstance();

  run(probe, "insertLayer", "OptionsLayer");
  run(probe, "insertLayer", "OptionsLayer");
  std::vector<GxLayer*> order = drawn();
  EXPECT_EQ(std::count(order.begin(), order.end(), options), 1);
  EXPECT_EQ(order.back(), cursor);
  EXPECT_TRUE(options->isActive());

  run(probe, "disableLayer", "OptionsLayer");
  EXPECT_FALSE(options->isActive());
  EXPECT_TRUE(options->isVisible());
  options->setVisible(false);
  run(probe, "enableLayer", "OptionsLayer");
  EXPECT_TRUE(options->isActive());
  EXPECT_TRUE(options->isVisible());

  run(probe, "removeLayer", "OptionsLayer");
  EXPECT_FALSE(options->isActive());
  EXPECT_FALSE(graphics->isListed(options));

  const std::vector<GxLayer*> before = drawn();
  for (const char* word : {"insertLayer", "removeLayer", "enableLayer", "disableLayer"})
    run(probe, word, "NoSuchLayer");
  EXPECT_EQ(drawn(), before);
}

// A layer inserted twice is listed once, so when its state goes no freed
// layer is left in the lists to draw (ASan).
TEST_F(LayerCommandTest, ALayerInsertedTwiceLeavesWithItsState) {
  push("Credits");
  Probe* probe = pushProbe();
  run(probe, "insertLayer", "ProgressScreenLayer");
  run(probe, "insertLayer", "ProgressScreenLayer");
  const GxLayer* inserted = layer(probe, "ProgressScreenLayer");
  games().popStates(1);
  frame(3);
  ASSERT_NE(top(), static_cast<GameState*>(probe));
  const std::vector<GxLayer*> order = drawn();
  EXPECT_EQ(std::count(order.begin(), order.end(), inserted), 0);
  GLTestContext::clear({0, 0, 0, 255});
  GraphicsManager::getInstance()->renderFrame(16);
}

TEST_F(LayerCommandTest, SetAnimReachesActorsOnly) {
  Probe* probe = pushProbe();
  UIActor* first = actor(probe, "GameLayer", "first");
  run(probe, "setAnim", "wobble", "first");
  EXPECT_TRUE(playing(first));
  EXPECT_EQ(narrow(first->getKeyFrameAnimation()->getId()), "wobble");
  m_log.clear();
  run(probe, "setAnim", "wobble", "OptionsLayer");
  EXPECT_EQ(logged("\"setAnim\": \"OptionsLayer\" is no actor"), 1u);
  run(probe, "setAnim", "wobble", "nobody");
  EXPECT_EQ(m_log.messages().size(), 1u);
  run(probe, "debug", "anything at all");
  EXPECT_EQ(m_log.messages().size(), 1u);
}

// The slider "100,200,300,0" is grabbed 10 px right of its left edge: it
// moves only horizontally between x = 100 and 400, its x value runs from 0
// to 1 and its y value stays.
TEST_F(LayerCommandTest, DraggingASliderAlongItsBounds) {
  Probe* probe = pushProbe();
  UIActor* slider = actor(probe, "GameLayer", "slider");
  probe->onStylusMove(StylusEvent(BUTTON_LEFT, StylusEvent::KIND_MOVE, 110, 205));
  run(probe, "startDragSlider", "slider");
  ASSERT_EQ(probe->getSliderDrag().dragged, slider);
  struct Row {
    uint16_t x, y;
    float position, value;
  } rows[] = {{110, 205, 100, 0.0f},
              {260, 400, 250, 0.5f},
              {900, 0, 400, 1.0f},
              {0, 700, 100, 0.0f},
              {185, 205, 175, 0.25f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.x);
    probe->onStylusMove(StylusEvent(BUTTON_LEFT, StylusEvent::KIND_MOVE, row.x, row.y));
    run(probe, "dragSlider", "slider");
    EXPECT_FLOAT_EQ(slider->getPosition().x, row.position);
    EXPECT_FLOAT_EQ(slider->getPosition().y, 200.0f);
    EXPECT_FLOAT_EQ(probe->getSliderDrag().value[0], row.value);
    EXPECT_FLOAT_EQ(probe->getSliderDrag().value[1], 0.0f);
  }
  run(probe, "endDragSlider", "slider");
  EXPECT_EQ(probe->getSliderDrag().dragged, nullptr);
  EXPECT_EQ(probe->getSliderDrag().lastReleased, slider);
  run(probe, "dragSlider", "slider");  // no longer dragged
  EXPECT_FLOAT_EQ(slider->getPosition().x, 175.0f);
  // The state hears each step under the slider's "target" (and, as its
  // class, once more through the forwarding, never a third time).
  std::vector<std::string> sliderEvents;
  for (const std::string& line : probe->heard)
    if (line.find("Slider>") != std::string::npos) sliderEvents.push_back(line);
  ASSERT_EQ(sliderEvents.size(), 14u);
  EXPECT_EQ(sliderEvents.front(), "startDragSlider>Probe");
  EXPECT_EQ(sliderEvents[2], "dragSlider>Probe");
  EXPECT_EQ(sliderEvents.back(), "endDragSlider>Probe");
}

TEST_F(LayerCommandTest, SlidersWithoutFourBoundsOrATargetAndSecondStartsAreIgnored) {
  Probe* probe = pushProbe();
  probe->onStylusMove(StylusEvent(BUTTON_LEFT, StylusEvent::KIND_MOVE, 105, 405));
  for (const char* id : {"short", "aimless", "nobody", "OptionsLayer"}) {
    SCOPED_TRACE(id);
    run(probe, "startDragSlider", id);
    EXPECT_EQ(probe->getSliderDrag().dragged, nullptr);
  }
  EXPECT_TRUE(probe->heard.empty());
  UIActor* slider = actor(probe, "GameLayer", "slider");
  run(probe, "startDragSlider", "slider");
  const float grab = probe->getSliderDrag().grab[0];
  probe->onStylusMove(StylusEvent(BUTTON_LEFT, StylusEvent::KIND_MOVE, 300, 205));
  run(probe, "startDragSlider", "slider");
  EXPECT_EQ(probe->getSliderDrag().dragged, slider);
  EXPECT_FLOAT_EQ(probe->getSliderDrag().grab[0], grab);
  // Another actor's id neither drags nor ends this drag.
  run(probe, "dragSlider", "aimless");
  run(probe, "endDragSlider", "aimless");
  EXPECT_EQ(probe->getSliderDrag().dragged, slider);
  EXPECT_FLOAT_EQ(slider->getPosition().x, 100.0f);
}

// The key events of the "GameLayer": Escape asks the exit question except
// on the intro and the exit screen itself; Alt+F4 quits from anywhere.
class KeyEventTest : public LayerCommandTest {
 protected:
  void press(GameState* s, unsigned code, const char* target = "GameLayer") {
    PCInputEvent record;
    record.setType(PCInputEvent::TYPE_KEY_DOWN);
    record.setCode(code);
    KivUIEvent::UIEvent e;
    e.event = KivWString("buttonPress");
    e.target = KivWString(target);
    e.param = &record;
    s->onUIEvent(e);
  }
  static long quits() { return std::count(s_shell.begin(), s_shell.end(), "quit"); }
  void addScreens() {
    addState("IntroScreen", R"(<UILayer id="GameLayer"/>)");
    addXml("States/ExitScreen.xml",
           R"(<KIV><UIManager id="ExitScreen"><UILayer id="GameLayer"/></UIManager></KIV>)");
  }
};

TEST_F(KeyEventTest, EscapeAsksTheExitQuestionExceptOnTheIntroAndTheExitScreen) {
  addScreens();
  GameState* intro = push("IntroScreen");
  press(intro, KEY_ESCAPE);
  EXPECT_EQ(games().getQueuedPushCount(), 0u);
  Probe* probe = pushProbe();
  press(probe, KEY_ESCAPE, "CursorLayer");
  press(probe, KEY_ENTER);
  EXPECT_EQ(games().getQueuedPushCount(), 0u);
  press(probe, 0x100 | KEY_ESCAPE);  // the low byte is the key
  EXPECT_EQ(games().getQueuedPushCount(), 1u);
  frame(2);
  GameState* exitScreen = top();
  ASSERT_EQ(narrow(exitScreen->getName()), "ExitScreen");
  press(exitScreen, KEY_ESCAPE);
  EXPECT_EQ(games().getQueuedPushCount(), 0u);
  EXPECT_EQ(quits(), 0);
  for (GameState* s : {intro, static_cast<GameState*>(probe), exitScreen}) press(s, KEY_F4);
  EXPECT_EQ(quits(), 3);
}

TEST_F(KeyEventTest, EventsForAClassNameReachItsTopmostStateOnce) {
  Probe* below = pushProbe("Journal");
  Probe* probe = pushProbe();
  send(probe, "ping", "Journal");
  EXPECT_EQ(below->heard, std::vector<std::string>{"ping>Journal"});
  // Addressed to its own class: it hears it twice (sent, then forwarded),
  // never a third time.
  send(probe, "pong", "Probe");
  EXPECT_EQ(probe->heard, (std::vector<std::string>{"ping>Journal", "pong>Probe", "pong>Probe"}));
  send(probe, "lost", "Credits");  // not on the stack
  send(probe, "local", "");
  EXPECT_EQ(below->heard.size(), 1u);
  EXPECT_EQ(probe->heard.size(), 5u);
}

}  // namespace
