// The UI file loader: small UI files, each aimed at one rule of the loader,
// a table of damaged files (each ends, logs its line, loads the rest and
// gives its memory back), the written form read back, and the demo's sample
// screen through the resource manager and real input.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DataWiring.h"
#include "FactoryManager.h"
#include "GxActor2DMovie.h"
#include "GxAnim2DAttributeLib.h"
#include "LogCapture.h"
#include "ResourceManager.h"
#include "ResourceRegistration.h"
#include "TestAssert.h"
#include "UIActor.h"
#include "UIActorButton.h"
#include "UIActorEffect.h"
#include "UIActorLoader.h"
#include "UIActorMovie.h"
#include "UIActorParallax.h"
#include "UIAttribute.h"
#include "UIClassRegistration.h"
#include "UILayer.h"
#include "UILayerKeyboard.h"
#include "UILoader.h"
#include "UIStyle.h"
#include "UITestSupport.h"
#include "UIWiring.h"

namespace {

using Lines = std::vector<std::string>;

// A point exactly as the loader left it.
std::string at(const Vector2& v) {
  // %g drops trailing zeros, so a point 5.0,6.0 reads "5,6" and can be compared with the text of
  // the file.
  char text[64];
  std::snprintf(text, sizeof text, "%g,%g", v.x, v.y);
  return text;
}

std::string ownValue(const UIObject* object, const char* name) {
  const UIAttribute* a = object->findAttribute(name, 1);
  return a ? narrow(a->getValue()) : "<none>";
}

// Each load() parses a text, makes a new manager and fills it from that text. The manager and the
// parsed file stay alive together until the next load or the end of the test.
class UILoaderTest : public ::testing::Test {
 protected:
  // The classes have to be registered before a load, because the loader makes actors and layers
  // from the class names in the file.
  void SetUp() override {
    wireUI();
    registerUIClasses();
  }
  void TearDown() override {
    // The manager goes first, since it refers to the file's resource. The classes are unregistered
    // only when no object made from them is left in it.
    delete manager;
    manager = nullptr;
    delete file;
    unregisterUIClasses();
    shutDownUIInput();
  }
  // Parses text (root "KIV" added around it) and loads its "UIManager" of
  // that id into a new manager.
  UIManager* load(const std::string& text, const char* id = "m") {
    return loadDocument("<KIV>" + text + "</KIV>", id);
  }
  // For texts that bring their own root element, such as the damaged files; load() adds the root
  // and ends here as well.
  UIManager* loadDocument(const std::string& document, const char* id = "m") {
    // Pointers from an earlier load are dead after this line, so a test has to fetch its actors
    // and layers again after each load.
    delete manager;
    delete file;
    file = new UIXmlFixture(document);
    manager = new TestUIManager;
    // Attached before loading, so that events queued by the load or by the first activation are
    // heard too.
    recorder.addToUIManager(manager);
    UILoader::loadUIManager(&file->resource(), file->element("UIManager", id), manager);
    return manager;
  }
  // Null when the layer is not loaded or has no such actor. Under loadAll="false" a layer is
  // missing here until it is activated or loaded by name.
  UIActor* actor(const char* layer, const char* id) const {
    UILayer* l = manager->getLayer(KivWString(layer));
    return l ? l->getActor(KivWString(id)) : nullptr;
  }

  UIXmlFixture* file = nullptr;
  UIManager* manager = nullptr;
  UIRecorder recorder;
};

TEST_F(UILoaderTest, InheritingActorElementWinsOverTheOneItNames) {
  load(R"(<UIManager id="m" loadAll="false">
      <UILayer id="lib"><UIActor id="base" position="1,2" focusable="true" tone="base"/></UILayer>
      <UILayer id="main"><UIActor id="a" inherit="base" position="5,6" tone="own"/></UILayer>
    </UIManager>)");
  // With loadAll="false" the activation is what loads "main", and with it the actor "a".
  manager->setActiveLayer(KivWString("main"));
  UIActor* a = actor("main", "a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(at(a->getPosition()), "5,6");
  // Not given on "a" itself, so it can only come from "base".
  EXPECT_TRUE(a->isFocusable());
  EXPECT_EQ(ownValue(a, "tone"), "own");
  EXPECT_EQ(narrow(a->getId()), "a");
  // Inheriting reads the element "base" from the file. It does not load the layer "lib" that
  // contains it.
  EXPECT_EQ(manager->getLayer(KivWString("lib")), nullptr);
}

// Three sources set the same names, from strongest to weakest: the attributes of the element, its
// UIAttribute children, the inherited style. "a" has all three, "b" only the last two.
TEST_F(UILoaderTest, ElementAttributesBeatUIAttributeChildrenAndTheInheritedStyle) {
  load(R"(<UIManager id="m">
      <UIStyle id="look"><UIAttribute name="tone" value="style"/><UIAttribute name="position" value="7,7"/></UIStyle>
      <UILayer id="main">
        <UIActor id="a" inherit="look" position="5,6" tone="element">
          <UIAttribute name="position" value="9,9"/><UIAttribute name="tone" value="child"/>
          <UIAttribute name="only" value="child"/>
        </UIActor>
        <UIActor id="b" inherit="look"><UIAttribute name="tone" value="child"/></UIActor>
      </UILayer>
    </UIManager>)");
  UIActor* a = actor("main", "a");
  UIActor* b = actor("main", "b");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // 5,6 from the element beats 9,9 from the child and 7,7 from the style.
  EXPECT_EQ(at(a->getPosition()), "5,6");
  EXPECT_EQ(ownValue(a, "tone"), "element");
  EXPECT_EQ(ownValue(a, "only"), "child");
  EXPECT_EQ(ownValue(b, "tone"), "child");
  // With neither an attribute nor a child for the position, the value of the style comes through.
  EXPECT_EQ(at(b->getPosition()), "7,7");
}

TEST_F(UILoaderTest, AnchorsPlaceTheActorAndOverrideItsPosition) {
  // The first two rows are placed against the screen, 1024 by 768: anchor 0.5,0.5 gives 512,384
  // and 1,1 gives the far corner. The third is placed against "p" at 100,50, and the offset 16,8
  // makes it 116,58. The last shows that a position is not relative to the parent.
  const struct {
    const char* actor;
    const char* expected;
  } cases[] = {
      // The screen's centre minus nothing (a plain actor has no size).
      {R"(<UIActor id="a" position="10,10" parentAnchor="0.5,0.5" localAnchor="0,0"/>)", "512,384"},
      {R"(<UIActor id="a" parentAnchor="1,1" localAnchor="0.5,0.5" position="3,4"/>)", "1024,768"},
      // The offset given is applied again against the final parent.
      {R"(<UIActor id="a" parent="p" parentAnchor="0,0" anchorOffset="16,8" position="500,500"/>)", "116,58"},
      // No anchor: the position stands.
      {R"(<UIActor id="a" parent="p" position="3,4"/>)", "3,4"},
  };
  for (const auto& c : cases) {
    // "p" is written before the actor of the row, because a parent has to exist when the child
    // that names it is loaded.
    load(std::string(R"(<UIManager id="m"><UILayer id="main"><UIActor id="p" position="100,50"/>)") +
         c.actor + "</UILayer></UIManager>");
    UIActor* a = actor("main", "a");
    ASSERT_NE(a, nullptr) << c.actor;
    EXPECT_EQ(at(a->getPosition()), c.expected) << c.actor;
  }
}

TEST_F(UILoaderTest, IdPrefixesSetTheInputModeAndStaticActorsSwallowPresses) {
  // The prefix of the id decides the mode. STATIC also disables the actor, against the
  // enabled="true" in the file. belowHears is true only for EFFECT: a STATIC panel swallows the
  // press and a plain one takes it for itself.
  const struct {
    const char* id;
    int32_t mode;
    bool enabled;
    bool belowHears;
  } cases[] = {
      {"STATICPanel", UIActor::kInputSwallow, false, false},
      {"EFFECTPanel", UIActor::kInputIgnored, true, true},
      {"Panel", UIActor::kInputNormal, true, false},
  };
  startUIInput();
  for (const auto& c : cases) {
    // Both actors have the same border and the panel is written last, so it lies on top of
    // "below". Only a press that passes through the panel reaches the handler underneath.
    load(std::string(R"(<UIManager id="m" initLayer="main"><UILayer id="main">
        <UIActor id="below" border="0,0,100,100">
          <UIEventHandler event="stylusDown"><UICommand command="sendEvent" param="belowPressed"/></UIEventHandler>
        </UIActor>
        <UIActor id=")") +
         c.id + R"(" border="0,0,100,100" enabled="true"/></UILayer></UIManager>)");
    manager->setActiveLayer(manager->getInitLayerId());
    UIActor* panel = actor("main", c.id);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getInputMode(), c.mode) << c.id;
    EXPECT_EQ(panel->isEnabled(), c.enabled) << c.id;
    UIInputDriver input(manager);
    recorder.lines.clear();
    input.press(10, 10);
    input.frame();
    // The handler answers the press with a sendEvent command. The second frame gives an event
    // queued during the first one time to reach the recorder.
    input.frame();
    bool heard = false;
    for (const std::string& l : recorder.lines) heard = heard || l == "E:belowPressed>below";
    EXPECT_EQ(heard, c.belowHears) << c.id;
    recorder.removeFromUIManager(manager);
  }
}

TEST_F(UILoaderTest, IncludesComeFirstAndTheIncludingElementHasTheLastWord) {
  LogCapture log;
  // Both included elements and "m" define or leave out the same things. For styles and handler
  // sets the first definition stands, and as the includes are read first, theirs win over those of
  // "m".
  load(R"(<UIManager id="first" initLayer="fromFirst">
        <UIStyle id="shared"><UIAttribute name="tone" value="included"/></UIStyle>
        <UIEventHandlers id="keys"><UIEventHandler event="included"/></UIEventHandlers>
      </UIManager>
      <UIManager id="second" initLayer="fromSecond"/>
      <UIManager id="m">
        <UIInclude id="first"/><UIInclude id="second"/><UIInclude id=""/><UIInclude id="nowhere"/>
        <UIStyle id="shared"><UIAttribute name="tone" value="local"/></UIStyle>
        <UIEventHandlers id="keys"><UIEventHandler event="local"/></UIEventHandlers>
      </UIManager>)");
  // The style of "m" has the same id, comes second and is skipped. The same goes for its handler
  // set "keys".
  EXPECT_EQ(narrow(manager->findStyle(KivWString("shared"))->findAttribute("tone", 1)->getValue()),
            "included");
  // Index 0 is the first handler of the set that was kept, so "local" here would mean that the
  // later set had replaced or preceded it.
  EXPECT_EQ(narrow(manager->findEventHandlers(KivWString("keys"))->getHandlers()[0]->getEvent()), "included");
  // "m" names no initLayer, and that blank replaces "fromFirst" and "fromSecond". An including
  // file must therefore name its first layer itself.
  EXPECT_EQ(narrow(manager->getInitLayerId()), "");
  // The id of the last element included, as specified.
  EXPECT_EQ(narrow(manager->getId()), "second");
  EXPECT_EQ(manager->getUIFile(), &file->resource());
  // The later definitions are skipped without a word.
  EXPECT_EQ(log.messages(), Lines{});
}

TEST_F(UILoaderTest, UnderLoadAllAnIncludedLayerLoadsBeforeTheIncludingStylesExist) {
  // Includes are finished before the styles of "m" are read. Under loadAll the layer "early" is
  // built at that moment, so its actor finds no style "late" and goes without.
  load(R"(<UIManager id="inner"><UILayer id="early"><UIActor id="a" style="late"/></UILayer></UIManager>
      <UIManager id="m" loadAll="true"><UIInclude id="inner"/>
        <UIStyle id="late"><UIAttribute name="tone" value="late"/></UIStyle>
        <UILayer id="after"><UIActor id="b" style="late"/></UILayer>
      </UIManager>)");
  EXPECT_EQ(ownValue(actor("early", "a"), "tone"), "<none>");
  // The same style name works here, because by the time "m" loads its own layers the style has
  // been read.
  EXPECT_EQ(ownValue(actor("after", "b"), "tone"), "late");
}

TEST_F(UILoaderTest, LoadAllTakesOnlyTrueOrFalse) {
  // Anything other than "false" leaves loadAll on, a missing attribute as well as "no".
  const struct {
    const char* attribute;
    bool loadAll;
  } cases[] = {
      {"loadAll=\"false\"", false}, {"loadAll=\"true\"", true}, {"loadAll=\"no\"", true}, {"", true}};
  for (const auto& c : cases) {
    load(std::string("<UIManager id=\"m\" ") + c.attribute + "><UILayer id=\"l\"/></UIManager>");
    EXPECT_EQ(manager->getLoadAll(), c.loadAll) << c.attribute;
    // The layer is there right after the load only under loadAll; otherwise nothing has asked for
    // it yet.
    EXPECT_EQ(manager->getLayer(KivWString("l")) != nullptr, c.loadAll) << c.attribute;
  }
}

// The texts file, with loadAll="false" or without the attribute (loadAll
// stays true).
std::string texts(bool loadAll) {
  // "t0" reaches layer "a" through the inherited layer "base". "t2" inherits from "x" in another
  // layer but has a text of its own, and that one must win again on a reload.
  return std::string(R"(<UIManager id="m" )") + (loadAll ? "" : R"(loadAll="false")") + R"( initLayer="a">
    <UILayer id="base"><UIActor id="t0" text="base"/></UILayer>
    <UILayer id="a" inherit="base">
      <UIActor id="t1" text="one" position="1,1"/><UIActor id="t2" inherit="x" text="two"/>
    </UILayer>
    <UILayer id="b"><UIActor id="t3" text="three"/></UILayer>
    <UILayer id="hidden"><UIActor id="x" text="inherited"/></UILayer>
  </UIManager>)";
}

TEST_F(UILoaderTest, ReloadReappliesTheTextsOfTheActiveLayerOnly) {
  // "t3" is in layer "b", which is loaded but not active. Its changed text is put back only under
  // loadAll; with loadAll="false" the reload touches the active layer alone.
  const struct {
    bool loadAll;
    const char* t3;
  } cases[] = {{false, "changed"}, {true, "three"}};
  for (const auto& c : cases) {
    load(texts(c.loadAll));
    manager->setActiveLayer(KivWString("a"));
    // Loads "b" without activating it, so that there is a loaded but inactive layer to compare
    // with.
    manager->loadLayer(manager->findLayerPtr(KivWString("b")));
    for (auto [layer, id] : {std::pair{"a", "t0"}, {"a", "t1"}, {"a", "t2"}, {"b", "t3"}}) {
      ASSERT_NE(actor(layer, id), nullptr) << id;
      // Text and position are both changed, so the checks after the reload can tell what it puts
      // back from what it leaves alone.
      actor(layer, id)->setAttribute(uiAttribute("text", "changed"));
      actor(layer, id)->setAttribute(uiAttribute("position", "9,9"));
    }
    UILoader::reloadUIManager(&file->resource(), file->element("UIManager", "m"), manager);
    // The reload also follows the layer's inherit, or this text would still be "changed".
    EXPECT_EQ(ownValue(actor("a", "t0"), "text"), "base");
    EXPECT_EQ(ownValue(actor("a", "t1"), "text"), "one");
    EXPECT_EQ(ownValue(actor("a", "t2"), "text"), "two");
    EXPECT_EQ(ownValue(actor("b", "t3"), "text"), c.t3) << c.loadAll;
    // Only "text" is re-applied.
    EXPECT_EQ(at(actor("a", "t1")->getPosition()), "9,9");
  }
}

TEST_F(UILoaderTest, AnimEventChildrenFireThroughTheLayerUpdate) {
  // "glow" is set for frame 1 while "pulse" plays. The actor's own handler turns it into "glowed",
  // which is sent through the manager and so can be recorded.
  load(R"(<UIManager id="m" initLayer="main">
      <GxAnim2DAttribute><Animation id="pulse" maxFrame="10">
        <KeyFrames key="0" translate="0,0"/><KeyFrames key="10" translate="10,0"/>
      </Animation></GxAnim2DAttribute>
      <UILayer id="main">
        <UIActor id="probe" initAnim="pulse">
          <AnimEvent id="own" type="event" frames="1" params="glow,,pulse"/>
          <UIEventHandler event="glow"><UICommand command="sendEvent" param="glowed"/></UIEventHandler>
        </UIActor>
      </UILayer>
    </UIManager>)");
  manager->setActiveLayer(manager->getInitLayerId());
  UIActor* probe = actor("main", "probe");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->getAnimEvents().count(), 1u);
  UILayer* layer = manager->getActiveLayer();
  // The first update brings the animation to frame 1.5 and the second to 3. The crossing of frame
  // 1 is seen in the second, so one update would not be enough.
  layer->update(0.05f);
  layer->update(0.05f);
  // Delivers the queue: the activation first, then what the handler sent. "glow" went straight to
  // the actor and is not among the lines.
  manager->update(16);
  EXPECT_EQ(recorder.lines, (Lines{"E:activated>main", "E:glowed>probe"}));
}

TEST_F(UILoaderTest, HandlersAndCommandsKeepTheirParameters) {
  load(R"(<UIManager id="m">
      <UIEventHandlers id="keys">
        <UIEventHandler event="buttonPress" param="o">
          <UICommand command="setLayer" param="options"/><UICommand command="go" target="other"/>
        </UIEventHandler>
        <UIEventHandler event="stylusTap"/>
      </UIEventHandlers>
      <UIEventHandlers id="more" inherit="keys"><UIEventHandler event="more"/></UIEventHandlers>
    </UIManager>)");
  const UIEventHandlers* keys = manager->findEventHandlers(KivWString("keys"));
  ASSERT_EQ(keys->getHandlers().count(), 2u);
  const UIEventHandler* press = keys->getHandlers()[0];
  EXPECT_STREQ(press->getParamChars(), "o");
  // A missing param is a null pointer and not an empty text, so code that reads it has to check. A
  // missing target, in contrast, reads as an empty string.
  EXPECT_EQ(keys->getHandlers()[1]->getParamChars(), nullptr);
  ASSERT_EQ(press->getCommands().count(), 2u);
  EXPECT_STREQ(press->getCommands()[0]->getParamChars(), "options");
  EXPECT_EQ(narrow(press->getCommands()[0]->getTarget()), "");
  EXPECT_EQ(press->getCommands()[1]->getParamChars(), nullptr);
  EXPECT_EQ(narrow(press->getCommands()[1]->getTarget()), "other");
  // The inherited set's handlers first, then its own.
  const UIEventHandlers* more = manager->findEventHandlers(KivWString("more"));
  // Two handlers from "keys" and one of its own make three, with the own one at index 2.
  ASSERT_EQ(more->getHandlers().count(), 3u);
  EXPECT_EQ(narrow(more->getHandlers()[2]->getEvent()), "more");
}

TEST_F(UILoaderTest, NullArgumentsAreAssertions) {
  UIActor plain;
  UIManager m;
  // A typed null, so that the call picks the overload by the type of its second argument. The cast
  // below reaches the one for UIObject, which reports the same message.
  TiXmlElement* none = nullptr;
  EXPECT_EQ(assertMessageOf([&] { UIActorLoader::load(none, &plain, &m); }),
            "null pointer passed to UIActorLoader::load");
  EXPECT_EQ(assertMessageOf([&] { UIActorLoader::load(none, static_cast<UIObject*>(&plain), &m); }),
            "null pointer passed to UIActorLoader::load");
}

// Each damaged file (tests/fixtures/ui/damage) ends, logs its line (none
// where noted), still loads the layer "rest" with its actor "ok", and gives
// back all it took once the manager is gone.
struct DamageCase {
  // The name without path and extension; damaged() adds both.
  const char* file;
  const char* line;  // a fragment of the expected log line; "" for none
};

// Most rows hold the whole line, the last one only the part before the details. Loops of every
// inheriting or including kind are cut at the element already being loaded. A wrong or unknown
// class falls back to the plain actor or layer, so the rest of the file still loads.
const DamageCase kDamage[] = {
    {"self-include", R"(UI file: UIManager "m" is already being loaded - skipped)"},
    {"include-cycle", R"(UI file: UIManager "m" is already being loaded - skipped)"},
    {"diamond", ""},
    {"self-inherit-style", R"(UI file: UIStyle "s" is already being loaded - skipped)"},
    {"style-cycle", R"(UI file: UIStyle "s" is already being loaded - skipped)"},
    {"self-inherit-handlers", R"(UI file: UIEventHandlers "h" is already being loaded - skipped)"},
    {"handlers-cycle", R"(UI file: UIEventHandlers "h" is already being loaded - skipped)"},
    {"self-inherit-layer", R"(UI file: UILayer "l" is already being loaded - skipped)"},
    {"layer-cycle", R"(UI file: UILayer "l" is already being loaded - skipped)"},
    {"self-inherit-actor", R"(UI file: UIActor "a" is already being loaded - skipped)"},
    {"actor-cycle", R"(UI file: UIActor "a" is already being loaded - skipped)"},
    {"self-parent", R"(The UIActor "a" cannot have "a" as its parent - it stays top-level)"},
    // The second names the first, which named one not yet there: no loop.
    {"parent-cycle", ""},
    {"timer-class-on-layer",
     R"(The class "UIActorTimer" of the UILayer "l" is no UILayer - a plain UILayer is made)"},
    {"layer-class-on-actor",
     R"(The class "UILayer" of the UIActor "a" is no UIActor - a plain UIActor is made)"},
    {"non-ui-class-on-actor",
     R"(The class "GxAnim2DAttributeLib" of the UIActor "a" is no UIActor - a plain UIActor is made)"},
    {"unknown-class-on-actor",
     R"(The class "UIActorSprite" of the UIActor "a" is unknown - a plain UIActor is made)"},
    {"unknown-class-on-layer",
     R"(The class "UILayerSprite" of the UILayer "l" is unknown - a plain UILayer is made)"},
    {"missing-command", "No command specified for the UICommand"},
    {"duplicate-layer", R"(A Layer with id ="rest" already exists)"},
    {"duplicate-actor", R"(An actor with id ="a" already exists)"},
    {"unknown-references", ""},
    {"truncated", "is damaged ("},
};

std::string damaged(const char* name) {
  return readWholeFile(std::string(KIV_TEST_FIXTURES) + "/ui/damage/" + name + ".xml");
}

TEST_F(UILoaderTest, DamagedFilesEndLogTheirLineLoadTheRestAndGiveTheirMemoryBack) {
  // Makes the class known to the factory although it is no UIActor. Without it the row
  // "non-ui-class-on-actor" would end in the message for an unknown class.
  FactoryManager::getInstance()->insertClassFactory(
      classNameHash("GxAnim2DAttributeLib"),
      new ClassFactoryInstance<GxAnim2DAttributeLib>(classNameHash("GxAnim2DAttributeLib")));
  for (const DamageCase& c : kDamage) {
    SCOPED_TRACE(c.file);
    const std::string text = damaged(c.file);
    // An empty text would mean that the fixture could not be read, and the row would prove
    // nothing.
    ASSERT_FALSE(text.empty());
    {
      LogCapture log;
      // The fixture files have their own root element, hence not load().
      loadDocument(text);
      ASSERT_NE(actor("rest", "ok"), nullptr);
      // Used by the rows that expect no line. Only messages containing one of the words below
      // count as a complaint, so unrelated log lines do not fail the row.
      bool complained = false;
      for (const std::string& m : log.messages())
        for (const char* word : {"UI", "Layer", "actor", "class", "command", "parent"})
          complained = complained || m.find(word) != std::string::npos;
      if (*c.line)
        EXPECT_TRUE(log.containsFragment(c.line)) << testing::PrintToString(log.messages());
      else
        EXPECT_FALSE(complained) << testing::PrintToString(log.messages());
    }
    // Once more without the capture (its lines stay alive): what the load
    // took comes back with the manager.
    UIXmlFixture again(text);
    const HeapBaseline base;
    {
      TestUIManager m;
      UILoader::loadUIManager(&again.resource(), again.element("UIManager", "m"), &m);
      // Switches to the narrow reload, which handles the active layer. The damaged file is then
      // read once more by the reload, and its memory is measured as well.
      m.setLoadAll(false);
      m.setActiveLayer(KivWString("rest"));
      UILoader::reloadUIManager(&again.resource(), again.element("UIManager", "m"), &m);
    }
    // Taken outside the inner block, when the manager and everything it owned are gone. Inside it
    // the difference would still contain the loaded layers.
    EXPECT_EQ(base.difference(), "");
  }
  // The two-element parent loop is no loop: the first stays top-level.
  loadDocument(damaged("parent-cycle"));
  // "a" names "b" before "b" has been loaded and so gets no parent. "b" comes later, finds "a" and
  // is attached to it.
  EXPECT_EQ(actor("l", "a")->getParent(), nullptr);
  EXPECT_EQ(actor("l", "b")->getParent(), actor("l", "a"));
}

TEST_F(UILoaderTest, ChainsDeeperThanSixteenStopAtTheSeventeenth) {
  std::string styles, includes;
  // Builds two chains of 17: style s1 inherits s2 and so on to s17, and manager m1 includes m2 and
  // so on to m17. Each link adds an attribute or a layer with its number, which shows afterwards
  // how far the loader came.
  for (int i = 1; i <= 17; ++i) {
    const std::string n = std::to_string(i), next = std::to_string(i + 1);
    styles += "<UIStyle id=\"s" + n + "\"" + (i < 17 ? " inherit=\"s" + next + "\"" : "") +
              "><UIAttribute name=\"level" + n + "\" value=\"x\"/></UIStyle>";
    includes += "<UIManager id=\"m" + n + "\">" + (i < 17 ? "<UIInclude id=\"m" + next + "\"/>" : "") +
                "<UILayer id=\"layer" + n + "\"/></UIManager>";
  }
  LogCapture log;
  // "m" itself is the first level of the include chain. So m15 is the sixteenth and m16 the
  // seventeenth, while the style chain starts at s1 and is cut at s17.
  load("<UIManager id=\"m\"><UIInclude id=\"m1\"/>" + styles + "</UIManager>" + includes);
  EXPECT_TRUE(log.contains(R"(UI file: UIStyle "s17" nests deeper than 16 - skipped)"))
      << testing::PrintToString(log.messages());
  EXPECT_TRUE(log.contains(R"(UI file: UIManager "m16" nests deeper than 16 - skipped)"))
      << testing::PrintToString(log.messages());
  // s1 got sixteen levels; s2 and below are whole.
  const UIStyle* s1 = manager->findStyle(KivWString("s1"));
  EXPECT_NE(s1->findAttribute("level16", 1), nullptr);
  EXPECT_EQ(s1->findAttribute("level17", 1), nullptr);
  // Loaded on its own, s2 is the first level of its chain and s17 the sixteenth, which is still
  // allowed.
  EXPECT_NE(manager->findStyle(KivWString("s2"))->findAttribute("level17", 1), nullptr);
  // The limit cuts the chain at one link only: everything included above it stays loaded.
  EXPECT_NE(manager->getLayer(KivWString("layer15")), nullptr);
  EXPECT_EQ(manager->getLayer(KivWString("layer16")), nullptr);
}

// Has something of each kind that the written form must keep: an animation, a style built on
// another, a shared handler set, a layer attribute, an anchored actor with its own events, and a
// child actor of another class with scale and rotation.
const char* kRoundTrip = R"(<UIManager id="m" initLayer="main">
    <GxAnim2DAttribute><Animation id="pulse" maxFrame="10">
      <KeyFrames key="0" translate="0,0"/><KeyFrames key="10" translate="10,0"/>
    </Animation></GxAnim2DAttribute>
    <UIStyle id="base"><UIAttribute name="tone" value="warm"/></UIStyle>
    <UIStyle id="panel" inherit="base"><UIAttribute name="border" value="0,0,5,5"/></UIStyle>
    <UIEventHandlers id="keys"><UIEventHandler event="buttonPress" param="o">
      <UICommand command="setLayer" param="options"/></UIEventHandler></UIEventHandlers>
    <UILayer id="main" eventHandlers="keys">
      <UIAttribute name="mood" value="calm"/>
      <UIActor id="a" style="panel" position="3,4" parentAnchor="0.5,0" anchorOffset="1,2" initAnim="pulse">
        <AnimEvent id="e" type="event" frames="1" params="glow,,pulse"/>
        <UIEventHandler event="stylusTap"><UICommand command="sendEvent" target="b" param="tapped"/></UIEventHandler>
      </UIActor>
      <UIActor id="b" class="UIActorTimer" parent="a" position="1,1" visible="false" scale="2,2" rotate="90"/>
    </UILayer>
    <UILayer id="options"/>
  </UIManager>)";

TEST_F(UILoaderTest, WrittenFileReadsBackToTheSameText) {
  load(kRoundTrip);
  // Written text is compared with written text. The source above need not match it letter by
  // letter, since the writer may order or space things its own way.
  const std::string first = writtenXml(*manager);
  // Guards the comparison below: if the writer dropped the animation event, both texts would lack
  // it and still be equal.
  ASSERT_NE(first.find("glow,,pulse"), std::string::npos) << first;
  // Deletes the first manager. The text in "first" is a copy and does not depend on it.
  load(first, "m");
  EXPECT_EQ(writtenXml(*manager), first);
}

// The demo's sample file from its package, through the data wiring.
XmlResource* loadSampleFile() {
  // The order counts: the wiring, the data path, the resource types and the root tag are set
  // before the package is loaded and the file is asked for.
  wireData();
  ResourceManager* resources = ResourceManager::getInstance();
  resources->setDataPath(KivWString(KIV_SOURCE_ROOT "/demo/"));
  registerDataResources();
  registerXmlAndJsonResources();
  XmlResource::setRootTag(KivWString("KIV"));
  startUIInput();
  EXPECT_TRUE(resources->loadPackage(KivWString("UI")));
  // Null if the file is missing or is no XML resource; the caller asserts on it.
  return dynamic_cast<XmlResource*>(resources->getResource(KivWString("UI/Sample.xml")));
}

// The sample's scene page: its planes pan as one group from the primary,
// and its effect and movie name demo files that exist.
void checkSampleScene(UIManager& m) {
  // A failed ASSERT leaves only this function. The calling test goes on with the keyboard page.
  m.setActiveLayer(KivWString("scene"));
  UILayer* scene = m.getActiveLayer();
  ASSERT_NE(scene, nullptr);
  auto* back = dynamic_cast<UIActorParallax*>(scene->getActor(KivWString("SCENEBack")));
  auto* middle = dynamic_cast<UIActorParallax*>(scene->getActor(KivWString("SCENEMiddle")));
  auto* front = dynamic_cast<UIActorParallax*>(scene->getActor(KivWString("SCENEFront")));
  ASSERT_TRUE(back && middle && front);
  // The planes are moved through the primary, so the test has to move "back" for the others to
  // follow.
  EXPECT_EQ(scene->getParallax().getPrimary(), back);
  EXPECT_EQ(scene->getParallax().getList().count(), 3u);
  // Each plane carries a nine-grid button.
  const struct {
    const char* id;
    UIActorParallax* plane;
    int32_t width, height;
  } marks[] = {{"SCENEBackMark", back, 96, 48},
               {"SCENEMiddleMark", middle, 160, 64},
               {"SCENEFrontMark", front, 240, 96}};
  for (const auto& row : marks) {
    auto* button = dynamic_cast<UIActorButton*>(scene->getActor(KivWString(row.id)));
    ASSERT_NE(button, nullptr) << row.id;
    EXPECT_EQ(button->getParent(), row.plane) << row.id;
    EXPECT_EQ(narrow(button->getSpriteName()), "UI/Button.sprite") << row.id;
    EXPECT_EQ(button->getGrid9Width(), row.width) << row.id;
    EXPECT_EQ(button->getGrid9Height(), row.height) << row.id;
  }
  UIActor* mark = scene->getActor(KivWString("SCENEBackMark"));
  // The two other planes follow by their own ratios: the middle one ends at -512 and the front one
  // at 0. The mark is a child of "back" and shifts by the full 512, from 1000 to 488.
  back->moveBy(-512, 0);
  EXPECT_EQ(at(back->getPosition()), "-512,0");
  EXPECT_EQ(at(middle->getPosition()), "-512,0");
  EXPECT_EQ(at(front->getPosition()), "0,0");
  // The plane's picture moves with it.
  EXPECT_EQ(at(mark->getPosition()), "488,300");
  auto* spark = dynamic_cast<UIActorEffect*>(scene->getActor(KivWString("SCENESpark")));
  auto* movie = dynamic_cast<UIActorMovie*>(scene->getActor(KivWString("SCENEMovie")));
  ASSERT_TRUE(spark && movie);
  // Opened from the source tree to show that they exist there. The name of the movie is taken from
  // the loaded actor, so a wrong name in the sample is noticed.
  for (const std::string& file :
       {std::string("Common/Effects/Spark.psi"), std::string("Common/Gfx/Particle.png"),
        narrow(movie->getMovieActor()->getFile())}) {
    std::ifstream in(std::string(KIV_SOURCE_ROOT "/demo/") + file);
    EXPECT_TRUE(in.good()) << file;
  }
  EXPECT_EQ(spark->getRows(), 1);
  EXPECT_EQ(spark->getCols(), 1);
}

// The sample's keyboard page: a keyboard layer with a button for every key
// of the table, all focusable, and the text actor.
void checkSampleKeyboard(UIManager& m) {
  m.setActiveLayer(KivWString("keyboard"));
  auto* keyboard = dynamic_cast<UILayerKeyboard*>(m.getActiveLayer());
  ASSERT_NE(keyboard, nullptr);
  EXPECT_EQ(keyboard->getMaxLength(), 16u);
  ASSERT_NE(keyboard->getTextActor(), nullptr);
  EXPECT_EQ(narrow(keyboard->getTextActor()->getId()), "KBText");
  // The table has no count; an entry with an empty id ends it.
  for (const UILayerKeyboard::Key* key = UILayerKeyboard::keyTable(); key->id.length() > 0; ++key) {
    auto* button = dynamic_cast<UIActorButton*>(keyboard->getActor(key->id));
    // Also fails when the actor exists but is no button, because the cast then gives null.
    ASSERT_NE(button, nullptr) << narrow(key->id);
    EXPECT_TRUE(button->isFocusable()) << narrow(key->id);
  }
}

// The demo's sample screen through the resource manager, as the root state
// loads it, and real input; then its scene and keyboard pages.
TEST_F(UILoaderTest, SampleScreenLoadsSwitchesLayersOnKeysAndHearsTaps) {
  LogCapture log;
  XmlResource* sample = loadSampleFile();
  ASSERT_NE(sample, nullptr);
  TestUIManager m;
  recorder.addToUIManager(&m);
  // The manager is filled from the element "SampleScreen" only; whatever else it shows comes from
  // what that element includes.
  UILoader::loadUIManager(sample, sample->findElement(KivWString("UIManager"), KivWString("SampleScreen")),
                          &m);
  // As in the include test, the manager ends up with the id of the element included last and not
  // with the one that was asked for.
  EXPECT_EQ(narrow(m.getId()), "SampleCommon");
  EXPECT_FALSE(m.getLoadAll());
  EXPECT_EQ(narrow(m.getInitLayerId()), "main");
  // The layers are listed although loadAll is off: the entries exist from the start, and each
  // layer is loaded when it is activated.
  EXPECT_EQ(m.getLayers().count(), 5u);
  EXPECT_NE(m.findAnimation(KivWString("fadeIn")), nullptr);
  EXPECT_NE(m.findAnimation(KivWString("fadeOut")), nullptr);
  m.setActiveLayer(m.getInitLayerId());
  UILayer* main = m.getActiveLayer();
  ASSERT_NE(main, nullptr);
  UIActor* panel = main->getActor(KivWString("STATICPanel"));
  UIActor* badge = main->getActor(KivWString("Badge"));
  UIActor* clock = main->getActor(KivWString("Clock"));
  ASSERT_TRUE(panel && badge && clock);
  EXPECT_FALSE(panel->isEnabled());
  EXPECT_EQ(panel->getInputMode(), UIActor::kInputSwallow);
  EXPECT_EQ(at(panel->getPosition()), "512,384");
  EXPECT_EQ(badge->getParent(), panel);
  // 16 to the right of and 16 below its parent, the panel at 512,384.
  EXPECT_EQ(at(badge->getPosition()), "528,400");
  EXPECT_EQ(badge->getBorder()[2], 48.0f);  // "Corner" over "Panel" over "Shown"
  EXPECT_STREQ(clock->getClassName(), "UIActorTimer");
  EXPECT_NE(panel->getKeyFrameAnimation(), nullptr);

  UIInputDriver input(&m);
  // Press and release at one point inside "Clock" make a tap, which the sample answers with the
  // event "clockTapped".
  input.press(12, 12);
  input.release(12, 12);
  input.frame();
  input.frame();
  // "o" leads to the options layer and "m" back to the main one. Each key gets two frames, so that
  // the change of layer and the events it queues are done before the next check.
  input.key(SDLK_o, true);
  input.frame();
  input.frame();
  ASSERT_NE(m.getActiveLayerPtr(), nullptr);
  EXPECT_EQ(narrow(m.getActiveLayerPtr()->id), "options");
  input.key(SDLK_m, true);
  input.frame();
  input.frame();
  Lines shown;
  bool tapped = false;
  for (const std::string& l : recorder.lines) {
    // rfind() from position 0 can only match at the start, so this picks the lines that begin with
    // the activation.
    if (l.rfind("E:activated", 0) == 0) shown.push_back(l);
    tapped = tapped || l == "E:clockTapped>Clock";
  }
  EXPECT_TRUE(tapped) << testing::PrintToString(recorder.lines);
  EXPECT_EQ(shown, (Lines{"E:activated>main", "E:activated>options", "E:activated>main"}));
  for (const std::string& line : log.messages()) EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
  // "m" is local and ends before the recorder, a member of the fixture, so the two are parted
  // here. The pages checked below are not recorded any more.
  recorder.removeFromUIManager(&m);
  checkSampleScene(m);
  checkSampleKeyboard(m);
  // The instance is shared by the whole process. Deleting it keeps the demo's data path and
  // package out of the tests that follow.
  ResourceManager::deleteInstance();
}

}  // namespace
