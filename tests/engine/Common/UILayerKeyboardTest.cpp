// The on-screen keyboard layer on a 50-key UI file read through the loader:
// key sequences typed by real clicks (each key's tap handler sends "action"
// to the layer), with the text and the "toggle" / "untoggle" events they
// give; the labels of each mode; what activation queues; the cases where
// "action" must do nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FactoryManager.h"
#include "GxActor2DText.h"
#include "ResourceManager.h"
#include "UIActorText.h"
#include "UIClassRegistration.h"
#include "UICommand.h"
#include "UILayerKeyboard.h"
#include "UILoader.h"
#include "UITestSupport.h"
#include "UIWiring.h"

namespace {

using Lines = std::vector<std::string>;

// The fixture's text with each edit (from, to) made once.
std::string keyboardFile(const std::vector<std::pair<std::string, std::string>>& edits) {
  std::string text = readWholeFile(std::string(KIV_TEST_FIXTURES) + "/ui/Keyboard.xml");
  for (const auto& [from, to] : edits) {
    // Only the first match is replaced, and each edit works on the result of the one before. A
    // text that is not found fails the test, but the remaining edits are still made.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

// Each test calls open, which builds a new file, manager, input driver and keyboard, then taps
// keys and compares the typed text, the labels and the recorded events. The fixture owns the file,
// the manager and the driver; the keyboard pointer is only borrowed from the manager's active
// layer.
class UILayerKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wireUI();
    registerUIClasses();
    startUIInput();
  }
  void TearDown() override {
    // The manager and its layers must go first, while the class registrations, the singletons and
    // the input they were built on still exist.
    close();
    unregisterUIClasses();
    ResourceManager::deleteInstance();
    FactoryManager::deleteInstance();
    shutDownUIInput();
  }
  // The order matters: the driver and the recorder both refer to the manager, so they are deleted
  // or detached before it, and the file it was loaded from goes last. Calling this with nothing
  // open is fine, since deleting null does nothing.
  void close() {
    delete input;
    input = nullptr;
    if (manager) recorder.removeFromUIManager(manager);
    delete manager;
    manager = nullptr;
    delete file;
    file = nullptr;
    keyboard = nullptr;
    recorder.lines.clear();
  }
  // Loads the (edited) fixture and shows its keyboard layer.
  UILayerKeyboard* open(const std::vector<std::pair<std::string, std::string>>& edits = {}) {
    // Closing first lets one test open many keyboards in turn, each starting with no recorded
    // lines.
    close();
    file = new UIXmlFixture(keyboardFile(edits));
    manager = new TestUIManager;
    // The recorder is attached before the layer becomes active, so the "untoggle" events of the
    // activation are recorded too.
    recorder.addToUIManager(manager);
    UILoader::loadUIManager(&file->resource(), file->element("UIManager", "KeyboardTest"), manager);
    input = new UIInputDriver(manager);
    manager->setActiveLayer(KivWString("keyboard"));
    // Activation only queues its events; this update delivers them before the first tap.
    manager->update(16);
    keyboard = dynamic_cast<UILayerKeyboard*>(manager->getActiveLayer());
    EXPECT_NE(keyboard, nullptr);
    return keyboard;
  }
  // A real click in the middle of the key.
  void tap(const std::string& id) {
    UIActor* key = keyboard->getActor(KivWString(id.c_str()));
    // A missing key ends only this function, not the calling test, so the checks after it still
    // run.
    ASSERT_NE(key, nullptr) << id;
    const Vector2 at = key->getPosition();
    input->press(uint16_t(at.x + 20), uint16_t(at.y + 20));
    input->release(uint16_t(at.x + 20), uint16_t(at.y + 20));
    // One frame has to carry the click all the way to the typed text, because the tests check
    // right after a tap.
    input->frame();
  }
  // The "toggle" and "untoggle" events heard, from the first line on.
  Lines toggles(size_t first = 0) const {
    Lines out;
    // Matching at position 0 keeps the two names apart, and cutting two characters turns
    // "E:toggle>shift" into "toggle>shift".
    for (size_t i = first; i < recorder.lines.size(); ++i)
      if (recorder.lines[i].rfind("E:toggle>", 0) == 0 || recorder.lines[i].rfind("E:untoggle>", 0) == 0)
        out.push_back(recorder.lines[i].substr(2));
    return out;
  }
  // Reads what the text actor displays, as opposed to the string the layer keeps. It needs a
  // "KBText" actor, as getTextActor() is null without one.
  std::string shown() const { return narrow(keyboard->getTextActor()->getTextActor()->getText()); }
  std::string label(const char* id) const {
    auto* text = dynamic_cast<UIActorText*>(keyboard->getActor(KivWString(id)));
    // The marker makes a missing or wrong actor show up as a readable mismatch instead of a null
    // access.
    return text ? narrow(text->getTextActor()->getText()) : "<no text actor>";
  }

  UIXmlFixture* file = nullptr;
  TestUIManager* manager = nullptr;
  UIInputDriver* input = nullptr;
  UIRecorder recorder;
  UILayerKeyboard* keyboard = nullptr;
};

// Shift inverts the case for one key press: after caps lock, the first "a" comes out small and the
// second is a capital, giving "aA". A press that types nothing still uses shift up, both at the
// limit (eight letters, then "o") and on a key that is no text actor. In the accented mode shift
// changes no letter but is released all the same.
TEST_F(UILayerKeyboardTest, KeySequencesTypeByClicks) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> edits;
    Lines keys;
    const char* text;
    Lines events;
  } cases[] = {
      {"letters, digits, space", {}, {"h", "i", "space", "1", "minus"}, "hi 1-", {}},
      {"shift types one capital", {}, {"shift", "a", "b"}, "Ab", {"toggle>shift", "untoggle>shift"}},
      {"caps lock, then shift, types small",
       {},
       {"capslock", "shift", "a", "a"},
       "aA",
       {"toggle>capslock", "toggle>shift", "untoggle>shift"}},
      {"caps lock off again",
       {},
       {"capslock", "q", "capslock", "q"},
       "Qq",
       {"toggle>capslock", "untoggle>capslock"}},
      {"upper digits and signs",
       {},
       {"capslock", "2", "apostrophe", "rsbracket"},
       "@\"}",
       {"toggle>capslock"}},
      {"accented letters",
       {},
       {"special", "t", "slash", "1", "s"},
       "\u00E6\u0152\u00E0\u00DF",
       {"toggle>special"}},
      {"caps lock keeps the accented mode",
       {},
       {"special", "capslock", "d"},
       "\u00C0",
       {"toggle>special", "untoggle>capslock"}},
      {"shift in the accented mode",
       {},
       {"special", "shift", "e", "e"},
       "\u00F4\u00F4",
       {"toggle>special", "toggle>shift", "untoggle>shift"}},
      {"special back to lower case",
       {},
       {"special", "special", "a"},
       "a",
       {"toggle>special", "untoggle>special"}},
      {"shift twice", {}, {"shift", "shift", "a"}, "a", {"toggle>shift", "untoggle>shift"}},
      {"backspace", {}, {"a", "b", "backspace", "c"}, "ac", {}},
      {"backspace on empty", {}, {"backspace", "backspace"}, "", {}},
      {"at the maximum length a letter adds nothing but releases shift",
       {},
       {"q", "w", "e", "r", "t", "y", "u", "i", "shift", "o", "p"},
       "qwertyui",
       {"toggle>shift", "untoggle>shift"}},
      {"maxLength",
       {{"class=\"UILayerKeyboard\"", "class=\"UILayerKeyboard\" maxLength=\"2\""}},
       {"a", "b", "c"},
       "ab",
       {}},
      {"maxLength 0",
       {{"class=\"UILayerKeyboard\"", "class=\"UILayerKeyboard\" maxLength=\"0\""}},
       {"a"},
       "",
       {}},
      {"a negative maxLength is 0",
       {{"class=\"UILayerKeyboard\"", "class=\"UILayerKeyboard\" maxLength=\"-1\""}},
       {"a"},
       "",
       {}},
      {"the text starts from KBText's",
       {{"text=\"$\"", "text=\"$ab\""}},
       {"c", "backspace", "backspace"},
       "a",
       {}},
      {"a longer start text only shrinks",
       {{"text=\"$\"", "text=\"$abcdefghij\""}},
       {"k", "backspace"},
       "abcdefghi",
       {}},
      {"a focused OK button types nothing", {}, {"a", "OK", "b"}, "ab", {}},
      {"a key that is no text actor types nothing",
       {{"<UIActor id=\"q\" class=\"UIActorButton\"", "<UIActor id=\"q\""}},
       {"shift", "q", "a"},
       "a",
       {"toggle>shift", "untoggle>shift"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(open(c.edits), nullptr);
    // Taken after open, so the "untoggle" events of the activation are not counted among those of
    // the keys.
    const size_t first = recorder.lines.size();
    for (const std::string& key : c.keys) tap(key);
    // The layer's own string and the displayed text are checked apart, since either could change
    // without the other.
    EXPECT_EQ(narrow(keyboard->getTypedText()), c.text);
    EXPECT_EQ(shown(), c.text);
    EXPECT_EQ(toggles(first), c.events);
  }
}

TEST_F(UILayerKeyboardTest, LabelsFollowTheModeAndShift) {
  using Labels = std::vector<std::pair<const char*, const char*>>;
  // The steps build on each other on one keyboard, so their order cannot change. With caps lock
  // on, the first shift gives "z" and the second gives "Z" again. Leaving the accented mode leads
  // to lower case, not back to caps lock: the shift set meanwhile then shows "A".
  const struct {
    const char* key;  // tapped first; null: the labels after activation
    Labels labels;
  } steps[] = {
      {nullptr,
       {{"a", "a"},
        {"1", "1"},
        {"apostrophe", "'"},
        {"space", " "},
        {"capslock", "CAPS"},
        {"shift", "SHIFT"},
        {"special", "\u00C0"},
        {"backspace", ""},
        {"OK", "OK"},
        {"KBText", ""}}},
      {"shift", {{"a", "A"}, {"equal", "+"}, {"shift", "SHIFT"}}},
      {"a", {{"a", "a"}, {"equal", "="}}},
      {"capslock", {{"z", "Z"}, {"comma", "<"}}},
      {"shift", {{"z", "z"}, {"comma", ","}}},
      {"shift", {{"z", "Z"}}},
      {"special",
       {{"t", "\u00E6"},
        {"slash", "\u0152"},
        {"rsbracket", "\u00DC"},
        {"capslock", ""},
        {"shift", ""},
        {"special", "1/A"},
        {"space", " "},
        {"OK", "OK"}}},
      {"shift", {{"t", "\u00E6"}, {"shift", ""}}},
      // Shift set in the accented mode still holds back in lower case.
      {"special", {{"special", "\u00C0"}, {"capslock", "CAPS"}, {"shift", "SHIFT"}, {"a", "A"}}},
  };
  ASSERT_NE(open(), nullptr);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.key ? step.key : "activation");
    if (step.key) tap(step.key);
    for (const auto& [id, text] : step.labels) EXPECT_EQ(label(id), text) << id;
  }
}

TEST_F(UILayerKeyboardTest, CapsLockLabelFollowsTheLocaleFolder) {
  // The path is set before open because activation fills in the labels; the later change needs
  // refreshKeyLabels, as the layer is already active.
  ResourceManager::getInstance()->setLocalePath(KivWString("Loc/fr/"));
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(label("capslock"), "MAJ");
  ResourceManager::getInstance()->setLocalePath(KivWString());
  keyboard->refreshKeyLabels();
  EXPECT_EQ(label("capslock"), "CAPS");
}

TEST_F(UILayerKeyboardTest, ActivationUntogglesTheModifiersInOrderAndKeepsTheModes) {
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(toggles(), (Lines{"untoggle>capslock", "untoggle>shift", "untoggle>special"}));
  EXPECT_EQ(narrow(keyboard->getTextActor()->getId()), "KBText");
  tap("capslock");
  tap("shift");
  const size_t first = recorder.lines.size();
  // Going inactive and active again sends all three "untoggle" events, yet the mode and shift
  // survive. That is why "a" is labelled small: upper case inverted by the shift still held.
  keyboard->setActive(false);
  keyboard->setActive(true);
  manager->update(16);
  EXPECT_EQ(toggles(first), (Lines{"untoggle>capslock", "untoggle>shift", "untoggle>special"}));
  EXPECT_EQ(keyboard->getMode(), UILayerKeyboard::kUpper);
  EXPECT_TRUE(keyboard->isShifted());
  EXPECT_EQ(label("a"), "a");
}

TEST_F(UILayerKeyboardTest, ActionDoesNothingWithoutAFocusedKeyOrText) {
  ASSERT_NE(open(), nullptr);
  // Queued by hand, the event skips the tap handlers, so only the focused actor decides what is
  // typed.
  KivUIEvent::UIEvent action;
  action.event = KivWString("action");
  action.target = KivWString("keyboard");
  // Activation focused the first key.
  manager->queueUIEvent(action);
  manager->update(16);
  EXPECT_EQ(narrow(keyboard->getTypedText()), "1");
  // The focus is taken away: nothing.
  UICommand noFocus;
  noFocus.setCommand(KivWString("focus"));
  // No actor has this id, so the command leaves the layer without a focused actor.
  noFocus.setParam("nothing");
  keyboard->handleUICommand(noFocus);
  EXPECT_EQ(keyboard->getFocusedActor(), nullptr);
  manager->queueUIEvent(action);
  manager->update(16);
  EXPECT_EQ(narrow(keyboard->getTypedText()), "1");
  // The text actor leaves the layer: it is forgotten, typing stops.
  UIActor* text = keyboard->getActor(KivWString("KBText"));
  ASSERT_TRUE(keyboard->removeActor(text));
  // Once removed, the actor belongs to the caller; the layer must not keep its pointer to it.
  delete text;
  tap("a");
  EXPECT_EQ(narrow(keyboard->getTypedText()), "1");
  EXPECT_EQ(keyboard->getTextActor(), nullptr);
  // The tap still moved the focus to the key, so the missing text actor alone stopped the typing.
  EXPECT_EQ(keyboard->getFocusedActor(), keyboard->getActor(KivWString("a")));
}

TEST_F(UILayerKeyboardTest, WithoutKBTextTheTextStartsEmptyAndActionIsIgnored) {
  // Only the id changes, so the actor stays in the layer and its label can prove that nothing was
  // written to it.
  ASSERT_NE(open({{"id=\"KBText\"", "id=\"Other\""}}), nullptr);
  EXPECT_EQ(keyboard->getTextActor(), nullptr);
  tap("a");
  tap("shift");
  EXPECT_EQ(narrow(keyboard->getTypedText()), "");
  // Without a text actor even the modifier keys are ignored, not just the letters.
  EXPECT_FALSE(keyboard->isShifted());
  EXPECT_EQ(label("Other"), "");
}

// A label of several units goes in whole while it fits, else not at all.
TEST_F(UILayerKeyboardTest, ALabelThatWouldPassTheMaximumIsNotTyped) {
  ASSERT_NE(open({{"text=\"$\"", "text=\"$abcde\""}}), nullptr);
  auto* a = dynamic_cast<UIActorText*>(keyboard->getActor(KivWString("a")));
  ASSERT_NE(a, nullptr);
  // Writing through the returned reference replaces the label, which is what a key types. The
  // limit is eight: 5 + 2 = 7 fits, 7 + 2 = 9 does not, and a single "b" still fills the last
  // place.
  a->getTextActor()->getText() = KivWString("xy");
  tap("a");
  EXPECT_EQ(shown(), "abcdexy");
  // Set again so that the second tap tries two units even if the first one rebuilt the labels.
  a->getTextActor()->getText() = KivWString("xy");
  tap("a");
  EXPECT_EQ(shown(), "abcdexy");
  tap("b");
  EXPECT_EQ(shown(), "abcdexyb");
}

TEST_F(UILayerKeyboardTest, ResetForgetsTheTextActor) {
  ASSERT_NE(open(), nullptr);
  tap("a");
  keyboard->reset();
  // The reset empties the layer of its actors, so a pointer kept to one of them would be left
  // dangling.
  EXPECT_EQ(keyboard->getTextActor(), nullptr);
  EXPECT_EQ(keyboard->getActors().count(), 0u);
}

}  // namespace
