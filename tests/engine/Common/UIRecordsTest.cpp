// UI records: attribute values, comma lists, styles and their ownership,
// handler sets, and the XML they write.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "MemorySerializer.h"
#include "UIAttribute.h"
#include "UICommand.h"
#include "UICommon.h"
#include "UIEventHandler.h"
#include "UIStyle.h"
#include "UITestSupport.h"
#include "UIText.h"

namespace {

// The attribute is heap-allocated, so it has to end up with a style that deletes it or be deleted
// by the test. With no owner given, it belongs to nobody. Giving an owner only marks it, and the
// tests still call addAttribute to put it in a style's list.
UIAttribute* attr(const char* name, const char* value, UIStyle* owner = nullptr) {
  auto* a = new UIAttribute(owner);
  a->setName(KivWString(name));
  a->setValue(KivWString(value));
  return a;
}

std::vector<std::string> texts(const KivArray<KivWString>& a) {
  std::vector<std::string> out;
  for (const KivWString& s : a) out.push_back(narrow(s));
  return out;
}

// Keeps list order, so comparing against it checks where an attribute was put as well as what it
// holds.
std::vector<std::string> listing(const UIStyle& s) {
  std::vector<std::string> out;
  for (UIAttribute* a : s.getAttributes()) out.push_back(narrow(a->getName()) + "=" + narrow(a->getValue()));
  return out;
}

// Only "true" in any letter case and the exact text "1" read as true. The text is neither trimmed
// nor read as a number, so "true " and "01" are both false.
TEST(UIAttribute, BooleanValues) {
  const struct {
    const char* value;
    bool expected;
  } cases[] = {{"true", true}, {"TRUE", true}, {"tRuE", true},   {"1", true},      {"0", false},
               {"", false},    {"yes", false}, {"false", false}, {"true ", false}, {"01", false}};
  for (const auto& c : cases) {
    UIAttribute a;
    a.setValue(KivWString(c.value));
    EXPECT_EQ(a.getValueBool(), c.expected) << '"' << c.value << '"';
  }
}

// Reading stops at the first character that is not part of the number, so "12x" gives 12, and a
// text without digits gives 0. Values out of range stop at the nearest limit: 2147483648 is one
// above INT_MAX and still gives INT_MAX.
TEST(UIAttribute, IntegersSaturateAndTheNarrowCopyFollowsTheValue) {
  const struct {
    const char* value;
    int expected;
  } cases[] = {{"12x", 12},
               {"-7", -7},
               {"+5", 5},
               {"", 0},
               {"-", 0},
               {"99999999999", INT_MAX},
               {"-99999999999", INT_MIN},
               {"2147483648", INT_MAX}};
  for (const auto& c : cases) {
    UIAttribute a;
    a.setValue(KivWString(c.value));
    EXPECT_EQ(a.getValueInt(), c.expected) << c.value;
    EXPECT_STREQ(a.getValueChars(), c.value);
  }
  UIAttribute b;
  // Two accented letters of two UTF-8 bytes each around a plain "t": three characters in five
  // bytes. The narrow copy has to give back the same five bytes.
  b.setValue(KivWString("\xC3\xA9t\xC3\xA9"));
  EXPECT_STREQ(b.getValueChars(), "\xC3\xA9t\xC3\xA9");
  UICommand c;
  // This is 2 to the power 32, whose low 32 bits are all 0. A conversion that wrapped would return
  // 0, so INT_MAX shows that it saturates.
  c.setParam("4294967296");
  EXPECT_EQ(c.getParamInt(), INT_MAX);
  // Null is accepted and replaces the earlier text: the parameter then reads as "" and 0.
  c.setParam(nullptr);
  EXPECT_EQ(c.getParamInt(), 0);
  EXPECT_EQ(narrow(c.getParam()), "");
}

// The owner decides which style deletes an attribute, so assignment must not change it. Here b has
// no owner, and copying that would leave a without its own.
TEST(UIAttribute, AssignmentCopiesNameAndValueAndKeepsTheOwner) {
  UIStyle style;
  UIAttribute a(&style), b;
  b.setName(KivWString("visible"));
  b.setValue(KivWString("true"));
  a = b;
  EXPECT_EQ(a.getOwner(), &style);
  EXPECT_EQ(narrow(a.getName()), "visible");
  EXPECT_STREQ(a.getValueChars(), "true");
}

// The two splitters differ only after a final comma. The narrow one adds no empty item there, so
// "a," gives one item, while the wide one gives "a" and "". Both keep empty items in the middle
// and spaces, and both return no items for an empty text.
TEST(UICommaLists, SplitTables) {
  const struct {
    const char* text;
    std::vector<std::string> narrowItems, wideItems;
  } cases[] = {
      {"", {}, {}},
      {"a", {"a"}, {"a"}},
      {"a,,b", {"a", "", "b"}, {"a", "", "b"}},
      {",a", {"", "a"}, {"", "a"}},
      {"a,", {"a"}, {"a", ""}},
      {"a,,", {"a", ""}, {"a", "", ""}},
      {" a , b", {" a ", " b"}, {" a ", " b"}},
  };
  for (const auto& c : cases) {
    KivArray<KivWString> n, w;
    parseStringArray(c.text, n);
    parseWStringArray(KivWString(c.text), w);
    EXPECT_EQ(texts(n), c.narrowItems) << c.text;
    EXPECT_EQ(texts(w), c.wideItems) << c.text;
  }
  // No item length limit.
  const std::string longItem(1000, 'x');
  KivArray<KivWString> n;
  parseStringArray((longItem + ",y").c_str(), n);
  EXPECT_EQ(texts(n), (std::vector<std::string>{longItem, "y"}));

  KivArray<float> f;
  // The empty second item is kept as 0, so the items after it keep their positions. The last one,
  // "3x", reads as 3.
  parseFloatArray(KivWString("1.5,,-2,3x"), f);
  ASSERT_EQ(f.count(), 4u);
  EXPECT_FLOAT_EQ(f[0], 1.5f);
  EXPECT_FLOAT_EQ(f[1], 0.0f);
  EXPECT_FLOAT_EQ(f[2], -2.0f);
  EXPECT_FLOAT_EQ(f[3], 3.0f);
}

// The second argument selects a copy. With false the style keeps the given pointer, and with true
// the caller still has to delete its own. A duplicate needs the same name and the same value, so
// "visible" can be listed once as true and once as false.
TEST(UIStyle, AddAttributeKeepsOneOfEachNameAndValue) {
  UIStyle s;
  UIAttribute* t1 = attr("visible", "true");
  UIAttribute* t2 = attr("visible", "true");
  UIAttribute* f = attr("visible", "false");
  EXPECT_TRUE(s.addAttribute(t1, false));
  EXPECT_FALSE(s.addAttribute(t1, false));
  EXPECT_FALSE(s.addAttribute(t2, false));
  delete t2;  // not taken: the caller's
  EXPECT_TRUE(s.addAttribute(f, true));
  delete f;  // the style took a copy
  EXPECT_EQ(listing(s), (std::vector<std::string>{"visible=true", "visible=false"}));
}

// n counts from 1 among the attributes with the given name. The match is removed and the new
// attribute goes to the end of the list, so with n 1 and "c" the order becomes x, b, c. If that
// match already has the value, nothing changes and the result is false. If there is no such match,
// as with 0 or 3, the attribute is simply added.
TEST(UIStyle, ReplaceAttributeTable) {
  // Style holding visible=a, x=1, visible=b; replace with n and value.
  const struct {
    unsigned n;
    const char* value;
    bool result;
    std::vector<std::string> after;
  } cases[] = {
      {1, "c", true, {"x=1", "visible=b", "visible=c"}},
      {2, "c", true, {"visible=a", "x=1", "visible=c"}},
      {3, "c", true, {"visible=a", "x=1", "visible=b", "visible=c"}},
      {1, "a", false, {"visible=a", "x=1", "visible=b"}},
      {1, "b", true, {"x=1", "visible=b", "visible=b"}},  // only the first is looked at
      {2, "b", false, {"visible=a", "x=1", "visible=b"}},
      {0, "c", true, {"visible=a", "x=1", "visible=b", "visible=c"}},
  };
  for (const auto& c : cases) {
    UIStyle s;
    s.addAttribute(attr("visible", "a", &s), false);
    s.addAttribute(attr("x", "1", &s), false);
    s.addAttribute(attr("visible", "b", &s), false);
    // This is a local variable, so the call below asks for a copy; the style must not keep a
    // pointer to it.
    UIAttribute given;
    given.setName(KivWString("visible"));
    given.setValue(KivWString(c.value));
    EXPECT_EQ(s.replaceAttribute(&given, true, c.n), c.result) << c.n << c.value;
    EXPECT_EQ(listing(s), c.after) << c.n << c.value;
  }
}

// The position counts only attributes with the same name, starting at 1. So "x" is found at 1
// although it is second in the list, and 0 or a number past the last match gives null.
TEST(UIStyle, FindAttributeTable) {
  UIStyle s;
  s.addAttribute(attr("visible", "a"), false);
  s.addAttribute(attr("x", "1"), false);
  s.addAttribute(attr("visible", "b"), false);
  const struct {
    const char* name;
    unsigned n;
    const char* value;  // null: none
  } cases[] = {{"visible", 1, "a"},     {"visible", 2, "b"}, {"visible", 3, nullptr},
               {"visible", 0, nullptr}, {"x", 1, "1"},       {"y", 1, nullptr}};
  for (const auto& c : cases) {
    UIAttribute* a = s.findAttribute(c.name, c.n);
    if (!c.value)
      EXPECT_EQ(a, nullptr) << c.name << c.n;
    else
      EXPECT_STREQ(a ? a->getValueChars() : "<none>", c.value) << c.name << c.n;
  }
}

TEST(UIStyle, DeletesOnlyWhatItOwnsOrWhatNobodyOwns) {
  // Taken before the inner block and compared after it, so every style and attribute has to be
  // gone by then.
  HeapBaseline base;
  {
    auto* owner = new UIStyle;
    UIAttribute* inherited = attr("a", "1", owner);
    owner->addAttribute(inherited, false);
    {
      UIStyle heir;
      heir.addAttribute(inherited, false);              // unlinked only
      heir.addAttribute(attr("b", "2", &heir), false);  // deleted
      heir.addAttribute(attr("c", "3"), false);         // nobody's: deleted
      EXPECT_EQ(heir.count(), 3u);
    }
    // The heir has been destroyed by now. Reading the attribute through its owner shows that the
    // heir only dropped its link.
    EXPECT_STREQ(owner->findAttribute("a", 1)->getValueChars(), "1");
    delete owner;
  }
  EXPECT_EQ(base.difference(), "");
}

// A handler belongs to the set passed to its constructor. Another set can link it, once, and must
// leave it and its commands alone when it is destroyed.
TEST(UIEventHandlers, OwnedHandlersAreDeletedLinkedOnesUnlinked) {
  HeapBaseline base;
  {
    auto* shared = new UIEventHandlers;
    auto* h = new UIEventHandler(shared);
    h->setEvent(KivWString("stylusTap"));
    h->addCommand(new UICommand);
    shared->addHandler(h);
    {
      UIEventHandlers own;
      EXPECT_TRUE(own.linkHandler(h));
      EXPECT_FALSE(own.linkHandler(h));
      own.addHandler(new UIEventHandler(&own));
    }
    EXPECT_EQ(shared->getHandlers().count(), 1u);
    EXPECT_EQ(h->getCommands().count(), 1u);
    delete shared;
  }
  EXPECT_EQ(base.difference(), "");
}

// Styles come out in id order, not in the order they were added. An attribute is written only by
// the style that owns it, so "a" is an element without attributes, while "c", which lists none, is
// left out. An empty handler set is still written. Attributes without a name and handlers without
// an event are skipped, but a command without a name is kept.
TEST(UICommon, WritesStylesAndHandlerSetsAsExactXml) {
  UICommon common;
  auto* inheritedOnly = new UIStyle;
  auto* empty = new UIStyle;
  auto* style = new UIStyle;
  style->addAttribute(attr("visible", "true", style), false);
  style->addAttribute(attr("", "skipped", style), false);
  UIAttribute* foreign = attr("colour", "1,2,3", style);
  style->addAttribute(foreign, false);
  inheritedOnly->addAttribute(foreign, false);
  auto* set = new UIEventHandlers;
  auto* h = new UIEventHandler(set);
  h->setEvent(KivWString("buttonPress"));
  h->setParam("enter");
  auto* c = new UICommand;
  c->setCommand(KivWString("sendEvent"));
  c->setTarget(KivWString("menu"));
  c->setParam("go & \"back\"");
  h->addCommand(c);
  h->addCommand(new UICommand);
  set->addHandler(h);
  auto* nameless = new UIEventHandler(set);
  set->addHandler(nameless);
  EXPECT_TRUE(common.addStyle(style, KivWString("b")));
  EXPECT_TRUE(common.addStyle(inheritedOnly, KivWString("a")));
  EXPECT_TRUE(common.addStyle(empty, KivWString("c")));
  EXPECT_TRUE(common.addEventHandlers(set, KivWString("keys")));
  EXPECT_TRUE(common.addEventHandlers(new UIEventHandlers, KivWString("none")));
  MemorySerializer w;
  common.serialize(w);
  EXPECT_EQ(w.xml(),
            "<UIStyle> id=\"a\"</>"
            "<UIStyle> id=\"b\"<UIAttribute> name=\"visible\" value=\"true\"</>"
            "<UIAttribute> name=\"colour\" value=\"1,2,3\"</></>"
            "<UIEventHandlers> id=\"keys\"<UIEventHandler> event=\"buttonPress\" param=\"enter\""
            "<UICommand> command=\"sendEvent\" target=\"menu\" param=\"go & \"back\"\"</>"
            "<UICommand> command=\"\"</></></>"
            "<UIEventHandlers> id=\"none\"</>");
}

TEST(UICommon, DuplicateIdsAreLoggedAndRefused) {
  LogCapture log;
  UICommon common;
  auto* first = new UIStyle;
  // A refused record stays with the caller. This one is a local variable, so the test depends on
  // the container not taking it over, and the handler set below works the same way.
  UIStyle second;
  EXPECT_TRUE(common.addStyle(first, KivWString("s")));
  EXPECT_FALSE(common.addStyle(&second, KivWString("s")));
  EXPECT_EQ(common.findStyle(KivWString("s")), first);
  UIEventHandlers set;
  EXPECT_TRUE(common.addEventHandlers(new UIEventHandlers, KivWString("h")));
  EXPECT_FALSE(common.addEventHandlers(&set, KivWString("h")));
  EXPECT_EQ(
      log.messages(),
      (std::vector<std::string>{
          "Failed to add the UIStyle because a UIStyle with the same key already exists",
          "Failed to add the UIEventHandlers because a UIEventHandlers with the same key already exists"}));
  EXPECT_TRUE(common.removeStyle(KivWString("s")));
  EXPECT_FALSE(common.removeStyle(KivWString("s")));
  EXPECT_EQ(common.findStyle(KivWString("s")), nullptr);
}

TEST(UICommand, OwnsItsParameterText) {
  HeapBaseline base;
  {
    std::string text = "layer2";
    UICommand a;
    a.setParam(text.c_str());
    // Changing the source string after setParam shows that the command holds its own copy of the
    // characters.
    text = "changed";
    UICommand b(a);
    UICommand c;
    c = b;
    a.setParam("other");
    EXPECT_STREQ(b.getParamChars(), "layer2");
    EXPECT_STREQ(c.getParamChars(), "layer2");
    // Equal text at different addresses: each command has its own buffer, so destroying one cannot
    // free the text of another.
    EXPECT_NE(b.getParamChars(), c.getParamChars());
  }
  EXPECT_EQ(base.difference(), "");
}

}  // namespace
