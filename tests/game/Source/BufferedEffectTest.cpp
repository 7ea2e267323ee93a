// The buffered effects' shared part: the effect layer's place, the borrow
// records and the hand-back, the screens' selection, the resting alpha, the
// 10-second bound and the speed helper.
#include "BufferedEffect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EffectFixture.h"
#include "GxAnim2DAttribute.h"
#include "MainMenu.h"

namespace {

// Takes what the screens' selection picks (or every actor), runs until its
// progress reaches 1 and logs its calls into a shared journal.
class Borrowing : public BufferedEffect {
 public:
  Borrowing(GxLayer2D* source, UILayer* uiLayer, bool screenChoice = false,
            std::vector<std::string>* journal = nullptr, const char* name = "")
      : BufferedEffect(1024, 768, source, uiLayer),
        m_screenChoice(screenChoice),
        m_journal(journal),
        m_name(name) {
    setSpeed(0.5f);
  }
  ~Borrowing() override { note("delete"); }
  bool update(float dt) override {
    note("update");
    advance(dt);
    return getProgress() < 1.0f;
  }
  void finish() override {
    note("finish");
    BufferedEffect::finish();
  }
  void bufferLayer(UILayer* uiLayer, GxLayer2D* from, GxLayer2D* to) override {
    if (!m_screenChoice) return BufferedEffect::bufferLayer(uiLayer, from, to);
    ScreenSelection selection(uiLayer, true);
    moveActors(uiLayer, from, to, selection);
  }
  void take(UILayer* layer) { bufferLayer(layer, layer->getLayer2D(), getEffectLayer()); }

 private:
  void note(const char* what) {
    if (m_journal) m_journal->push_back(m_name + " " + what);
  }
  bool m_screenChoice;
  std::vector<std::string>* m_journal;
  std::string m_name;
};

class BufferedEffectTest : public EffectTest {};

}  // namespace

// The effect layer goes directly after the layer that draws the source: the
// UI layer (its 2D layer is drawn inside it), or a listed 2D layer itself.
TEST_F(BufferedEffectTest, TheEffectLayerIsDrawnRightAfterItsSource) {
  UILayer* a = listedLayer("a");
  UILayer* b = listedLayer("b");
  UILayer* c = listedLayer("c");
  {
    Borrowing first(a->getLayer2D(), a);
    EXPECT_EQ(renderOrder(), "a effect b c");
  }
  EXPECT_EQ(renderOrder(), "a b c");
  {
    Borrowing middle(b->getLayer2D(), b);
    EXPECT_EQ(renderOrder(), "a b effect c");
  }
  {
    Borrowing last(c->getLayer2D(), c);
    EXPECT_EQ(renderOrder(), "a b c effect");
  }
  {
    GxLayer2D plain;
    GraphicsManager::getInstance()->addLayer(&plain);
    GraphicsManager::getInstance()->moveLayerBefore(&plain, b);
    Borrowing direct(&plain, nullptr);
    const auto& list = GraphicsManager::getInstance()->getRenderList();
    std::vector<GxLayer*> order;
    for (GxLayer* l : list) order.push_back(l);
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[1], &plain);
    EXPECT_EQ(order[2], direct.getEffectLayer());
    EXPECT_EQ(order[3], b);
  }
  {
    Borrowing unplaced(nullptr, nullptr);
    EXPECT_EQ(renderOrder(), "a b c effect");
  }
}

// Borrow records grow with the layers buffered: twelve layers (some lending
// nothing) each get exactly their own actors back, in their order.
TEST_F(BufferedEffectTest, TwelveLayersComeBackInOrder) {
  std::vector<UILayer*> layers;
  std::vector<std::string> before;
  for (int i = 0; i < 12; ++i) {
    const std::string id = "L" + std::to_string(i);
    UILayer* layer = listedLayer(id.c_str());
    for (int k = 0; k < i % 3; ++k) rect(layer, (id + "." + std::to_string(k)).c_str(), 0, 0, 4, 4);
    layers.push_back(layer);
    before.push_back(ids(layer->getLayer2D()));
  }
  Borrowing effect(layers[0]->getLayer2D(), layers[0]);
  for (UILayer* layer : layers) effect.take(layer);
  ASSERT_EQ(effect.getRecords().size(), 12u);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(effect.getRecords()[i].layer, layers[i]->getLayer2D());
    EXPECT_EQ(effect.getRecords()[i].count, i % 3);
    EXPECT_EQ(ids(layers[i]->getLayer2D()), "");
  }
  EXPECT_EQ(ids(effect.getEffectLayer()), "L1.0 L2.0 L2.1 L4.0 L5.0 L5.1 L7.0 L8.0 L8.1 L10.0 L11.0 L11.1");
  effect.finish();
  EXPECT_TRUE(effect.isGivingBack());
  EXPECT_EQ(ids(effect.getEffectLayer()), "");
  for (int i = 0; i < 12; ++i) EXPECT_EQ(ids(layers[i]->getLayer2D()), before[i]) << i;
}

// Each actor comes back to its place among those that stayed (a button's
// sprite stays beneath its label); when the one it came before has left the
// layer meanwhile, it comes back at the end.
TEST_F(BufferedEffectTest, HandedBackActorsReturnToTheirPlaces) {
  UILayer* layer = listedLayer("screen");
  for (const char* id : {"a", "b", "bg", "c", "e", "d", "f"}) rect(layer, id, 0, 0, 4, 4);
  UIActor* leaving = layer->getActor(KivWString("e"));
  drawable(layer->getActor(KivWString("d")))->setRotation(1.0f);  // stays
  drawable(leaving)->setRotation(1.0f);                           // stays, then leaves
  {
    Borrowing effect(layer->getLayer2D(), layer, true);
    effect.take(layer);
    EXPECT_EQ(ids(effect.getEffectLayer()), "c f");
    EXPECT_EQ(ids(layer->getLayer2D()), "a b bg e d");
    effect.finish();
  }
  EXPECT_EQ(ids(layer->getLayer2D()), "a b bg c e d f");
  {
    Borrowing effect(layer->getLayer2D(), layer, true);
    effect.take(layer);
    rect(layer, "g", 0, 0, 4, 4);
    layer->getLayer2D()->removeActor(drawable(leaving));
    effect.finish();
  }
  EXPECT_EQ(ids(layer->getLayer2D()), "a b bg d g c f");
}

// The screens' choice: only drawables of the layer's UI actors, none turned
// by 0.001 rad or more (the actor's own turn or its UI actor's), and with a
// "bg" actor only what comes after it.
TEST_F(BufferedEffectTest, TheScreensTakeOwnedUnrotatedActorsAboveTheBackground) {
  struct Case {
    bool background;
    const char* taken;
    const char* kept;
  };
  for (const Case& c : {Case{false, "under nearly title", "turned tilted ?"},
                        Case{true, "nearly title", "under bg turned tilted ?"}}) {
    SCOPED_TRACE(c.background);
    UILayer* layer = listedLayer("screen");
    rect(layer, "under", 0, 0, 4, 4);
    if (c.background) rect(layer, "bg", 0, 0, 1024, 768);
    rect(layer, "turned", 0, 0, 4, 4)->setRotation(0.3f);
    drawable(rect(layer, "tilted", 0, 0, 4, 4))->setRotation(-0.001f);
    rect(layer, "nearly", 0, 0, 4, 4)->setRotation(0.0009f);
    GxActor2DRect stray;
    layer->getLayer2D()->addActor(&stray);
    rect(layer, "title", 0, 0, 4, 4);
    {
      Borrowing effect(layer->getLayer2D(), layer, true);
      effect.take(layer);
      EXPECT_EQ(ids(effect.getEffectLayer()), c.taken);
      EXPECT_EQ(ids(layer->getLayer2D()), c.kept);
      effect.finish();
    }
    layer->getLayer2D()->removeActor(&stray);
    m_layers.clear();
  }
}

// Without a UI layer in the call every actor moves (the hand-back, or a
// further layer buffered by a caller).
TEST_F(BufferedEffectTest, WithoutAUILayerTheScreensTakeEveryActor) {
  UILayer* layer = listedLayer("screen");
  rect(layer, "bg", 0, 0, 4, 4);
  rect(layer, "a", 0, 0, 4, 4)->setRotation(1.0f);
  GxActor2DRect stray;
  layer->getLayer2D()->addActor(&stray);
  Borrowing effect(nullptr, nullptr, true);
  effect.bufferLayer(nullptr, layer->getLayer2D(), effect.getEffectLayer());
  EXPECT_EQ(ids(effect.getEffectLayer()), "bg a ?");
  effect.finish();
  EXPECT_EQ(ids(layer->getLayer2D()), "bg a ?");
  layer->getLayer2D()->removeActor(&stray);
}

TEST_F(BufferedEffectTest, RestingAlphaIsZeroOnlyForAnUnknownSceneName) {
  addXml("States/GameFlowPart1.xml", R"(<KIV><GameFlow id="GameFlow"><GlobalSettings><SceneSetup>
    <Scene id="hall"/></SceneSetup><Locations><Location id="town">
    <Scene id="cellar" keyItem="lamp"/></Location></Locations></GlobalSettings></GameFlow></KIV>)");
  UILayer* layer = listedLayer("screen");
  struct Case {
    const char* sceneName;  // null: no attribute
    bool menu;
    uint8_t alpha;
  };
  const Case cases[] = {{nullptr, true, 255},  {"", true, 255},    {"hall", true, 255},
                        {"cellar", true, 255}, {"attic", true, 0}, {"attic", false, 255}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    const std::string id = "a" + std::to_string(n++);
    UIActor* actor = rect(layer, id.c_str(), 0, 0, 4, 4);
    if (c.sceneName) setAttribute(actor, "sceneName", c.sceneName);
    std::unique_ptr<MainMenu> menu;
    if (c.menu) {
      menu = std::make_unique<MainMenu>();
      menu->publishInstance();
    }
    Borrowing effect(layer->getLayer2D(), layer);
    EXPECT_EQ(effect.restingAlpha(actor->getGxActor()), c.alpha);
  }
  // No UI layer, or a drawable no UI actor owns.
  auto menu = std::make_unique<MainMenu>();
  menu->publishInstance();
  UIActor* unknown = rect(layer, "unknown", 0, 0, 4, 4);
  setAttribute(unknown, "sceneName", "attic");
  Borrowing withoutLayer(layer->getLayer2D(), nullptr);
  EXPECT_EQ(withoutLayer.restingAlpha(unknown->getGxActor()), 255);
  Borrowing withLayer(layer->getLayer2D(), layer);
  GxActor2DRect stray;
  EXPECT_EQ(withLayer.restingAlpha(&stray), 255);
  EXPECT_EQ(withLayer.restingAlpha(unknown->getGxActor()), 0);
}

// A state runs its effects oldest first; one that ends is finished, its
// callback runs once, and it is deleted before the next one runs.
TEST_F(BufferedEffectTest, EffectsRunInCreationOrder) {
  addState("Credits", R"(<UILayer id="GameLayer"/>)");
  GameState* menu = push("Credits");
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> journal;
  auto* first = new Borrowing(nullptr, nullptr, false, &journal, "first");
  auto* second = new Borrowing(nullptr, nullptr, false, &journal, "second");
  first->setSpeed(1.0f);
  int calls = 0;
  first->setCallback([](void* n) { ++*static_cast<int*>(n); }, &calls);
  menu->addBufferedEffect(first);
  menu->addBufferedEffect(second);
  menu->update(0.5f);
  EXPECT_EQ(journal, (std::vector<std::string>{"first update", "second update"}));
  journal.clear();
  menu->update(0.5f);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"first update", "first finish", "first delete", "second update"}));
  EXPECT_EQ(calls, 1);
  journal.clear();
  menu->update(1.0f);
  EXPECT_EQ(journal, (std::vector<std::string>{"second update", "second finish", "second delete"}));
  EXPECT_FALSE(menu->hasRunningEffects());
}

// Any effect ends after 10 s of steps, whatever its speed, and hands its
// actors back; the frame sizes must not make it run a frame longer.
TEST_F(BufferedEffectTest, AnEffectOfSpeedZeroEndsAfterTenSeconds) {
  addState("Credits", R"(<UILayer id="GameLayer"/>)");
  GameState* menu = push("Credits");
  ASSERT_NE(menu, nullptr);
  UILayer* layer = listedLayer("screen");
  rect(layer, "a", 0, 0, 4, 4);
  struct Case {
    float step;
    int frames;
  };
  for (const Case& c : {Case{0.5f, 20}, Case{0.1f, 100}, Case{1.0f / 60.0f, 600}, Case{3.0f, 4}}) {
    SCOPED_TRACE(c.step);
    auto* effect = new Borrowing(layer->getLayer2D(), layer);
    effect->take(layer);
    effect->setSpeed(0.0f);
    menu->addBufferedEffect(effect);
    m_log.clear();
    for (int i = 1; i < c.frames; ++i) menu->update(c.step);
    EXPECT_TRUE(menu->hasRunningEffects());
    EXPECT_EQ(ids(layer->getLayer2D()), "");
    menu->update(c.step);
    EXPECT_FALSE(menu->hasRunningEffects());
    EXPECT_EQ(ids(layer->getLayer2D()), "a");
    EXPECT_TRUE(
        m_log.contains("A buffered effect still ran after 10 s of steps (progress 0, speed 0); it is ended"));
  }
}

TEST_F(BufferedEffectTest, TheSpeedOfAnEffectBesideAnAnimation) {
  struct Case {
    float maxFrame;  // < 0: no animation
    float speed;
    const char* logged;  // the frame the line names; null: no line
  };
  for (const Case& c : {Case{32, 1.0f, nullptr}, Case{3, 30.0f, nullptr}, Case{2.5f, 60.0f, nullptr},
                        Case{2, 0.5f, "2"}, Case{0, 0.5f, "0"}, Case{-1, 0.5f, "0"}}) {
    SCOPED_TRACE(c.maxFrame);
    m_log.clear();
    GxAnim2DAttribute anim;
    anim.setMaxFrame(c.maxFrame);
    EXPECT_FLOAT_EQ(effectSpeed(c.maxFrame < 0 ? nullptr : &anim), c.speed);
    if (c.logged)
      EXPECT_EQ(m_log.messages(),
                (std::vector<std::string>{std::string("An effect's animation ends at frame ") + c.logged +
                                          ", not after frame 2; the effect runs at speed 0.5"}));
    else
      EXPECT_TRUE(m_log.messages().empty());
  }
}
