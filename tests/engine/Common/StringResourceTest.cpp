/*
 * Checks how texts are found by id across string tables parsed from XML. The fixture assigns XML
 * under a resource id, the resulting table joins the singleton string manager, and the tests ask
 * that manager, so every table created within a test shares one lookup. Tables created later are
 * searched before earlier ones. Malformed input is judged by its log lines as well as by what can
 * still be found.
 */
#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"
#include "ResourceFixture.h"
#include "StringManager.h"
#include "StringResource.h"

namespace {

class StringTableTest : public ResourceFixture {
 protected:
  StringResource* table(const std::string& id, const std::string& text) {
    return dynamic_cast<StringResource*>(assign(id, text));
  }
  // Returns the text as a std::string copied before the temporary conversion dies. A failed lookup
  // still fills the output with "NULL", so the text alone cannot tell a miss from a stored "NULL";
  // pass found to separate them.
  static std::string look(const char* id, bool* found = nullptr) {
    KivWString out;
    const bool ok = StringManager::getInstance()->lookup(KivWString(id), out);
    if (found) *found = ok;
    return KivWStringToChar(out).c_str();
  }
};

TEST_F(StringTableTest, NewestTableWinsAndAMissingTextCountsAsAbsent) {
  table("txt/a.str", R"(<Root><Strings>
      <S id="hello" text="Old"/><S id="only" text="One"/><S id="dup" text="first"/><S id="dup" text="second"/>
    </Strings></Root>)");
  // "hello" is in both tables and resolves to this newer one. "only" has no text here, so the
  // search goes on to the older table and gives "One". Within a single table the first duplicate
  // wins.
  table("txt/b.str", R"(<Root><Strings><S id="hello" text="New"/><S id="only"/></Strings></Root>)");
  EXPECT_EQ(look("hello"), "New");
  EXPECT_EQ(look("only"), "One");
  EXPECT_EQ(look("dup"), "first");
  bool found = true;
  EXPECT_EQ(look("absent", &found), "NULL");
  EXPECT_FALSE(found);
  manager->unloadPackage(KivWString("txt/b"));
  EXPECT_EQ(look("hello"), "Old");
}

TEST_F(StringTableTest, BackslashNPairsBecomeLineFeeds) {
  // After C++ unescaping, "other" holds a backslash and t, then two backslashes and n. Only the
  // last backslash pairs with the n, so one backslash stays before the line feed and the \t pair
  // is left as two characters.
  table("txt/a.str",
        "<R><S><E id=\"two\" text=\"a\\n\\nb\"/><E id=\"other\" text=\"a\\tb\\\\n\"/>"
        "<E id=\"utf\" text=\"caf\xC3\xA9 \xF0\x9F\x98\x80\"/><E id=\"ws\" text=\" keep  this \"/></S></R>");
  EXPECT_EQ(look("two"), "a\n\nb");
  EXPECT_EQ(look("other"), "a\\tb\\\n");
  EXPECT_EQ(look("utf"), "caf\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(look("ws"), " keep  this ");
}

TEST_F(StringTableTest, ProblemsAreLoggedAndSkipped) {
  struct Case {
    const char* text;
    const char* logged;  // "" when nothing is logged
  };
  const Case cases[] = {
      {"<R><S></S></R>", ""},
      {"<R></R>", "StringResource: Failed to find Strings Element"},
      {"", "StringResource: Failed to find Root Element"},
      {"<R><S><E text=\"no id\"/><E id=\"k\" text=\"v\"/></S></R>",
       "StringResource: Fail to find Attribute id"},
  };
  int n = 0;
  for (const auto& c : cases) {
    LogCapture log;
    table("txt/t" + std::to_string(n++) + ".str", c.text);
    bool any = false;
    // A match at position 0 means the message starts with the prefix, so log lines from elsewhere
    // do not upset the clean case.
    for (const auto& m : log.messages()) any |= m.rfind("StringResource:", 0) == 0;
    if (*c.logged)
      EXPECT_TRUE(log.contains(c.logged)) << c.text;
    else
      EXPECT_FALSE(any) << c.text;
  }
  // The entry without an id was skipped, not the whole table: its neighbour in the same text still
  // loaded.
  EXPECT_EQ(look("k"), "v");
  // A damaged enciphered table leaves no document at all.
  LogCapture log;
  table("txt/sealed.exml.str", std::string(13, 'x'));
  EXPECT_TRUE(log.contains("StringResource: Failed to Load XmlDocument"));
}

TEST_F(StringTableTest, UnloadEmptiesTheTable) {
  StringResource* t = table("txt/a.str", R"(<R><S><E id="k" text="v"/></S></R>)");
  EXPECT_NE(t->lookup(KivWString("k")), nullptr);
  t->unload();
  EXPECT_EQ(t->lookup(KivWString("k")), nullptr);  // no pointer into the released document
  EXPECT_EQ(look("k"), "NULL");
}

TEST(StringManager, EmptyManagerAndBadCalls) {
  // Starts as "x" to show that a miss overwrites the output instead of leaving it alone.
  KivWString out("x");
  EXPECT_FALSE(StringManager::getInstance()->lookup(KivWString("any"), out));
  EXPECT_EQ(std::string(KivWStringToChar(out).c_str()), "NULL");
  LogCapture log;
  StringManager::getInstance()->add(nullptr);
  EXPECT_TRUE(log.contains("StringManager: trying to add NULL StringResource"));
  StringResource* loose = new StringResource;  // joins the manager
  EXPECT_EQ(StringManager::getInstance()->getTableCount(), 1u);
  StringManager::getInstance()->remove(loose);
  StringManager::getInstance()->remove(loose);
  EXPECT_TRUE(log.contains("StringManager: Failed To remove StringResource"));
  delete loose;  // not held any more: logged again, nothing else
  EXPECT_EQ(StringManager::getInstance()->getTableCount(), 0u);
}

}  // namespace
