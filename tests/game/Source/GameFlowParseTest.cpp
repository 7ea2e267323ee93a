// The game-flow model as the main menu parses it from
// "States/GameFlowPart1.xml": records, defaults, inheritance of story boards,
// the current chapter and the damaged files that are logged and survived.
#include <gtest/gtest.h>

#include "GameFlowFixture.h"

namespace {

using GameFlowParseTest = GameFlowFixture;

// Repeated ids carry different values, such as env=a against env=second or popupDelay 0.5 against
// 9, so a test can tell which one was kept. The lock attributes cover several spellings as well as
// none.
const std::string kTwoChapters = R"(<KIV><GameFlow id="GameFlow">
 <GlobalSettings>
  <SceneSetup>
   <Scene id="s.a"><KeyValue keyValue="env=a"/><KeyValue keyValue="game=main"/></Scene>
   <Scene id="s.a"><KeyValue keyValue="env=second"/></Scene>
   <Scene id="Memo"><KeyValue keyValue="pairs=4"/></Scene>
  </SceneSetup>
  <Locations>
   <Location id="g">
    <Scene id="s.a" keyItem="lamp" avoidItems="x, y"/>
    <Scene id="s.b" keyItem="globalB"/>
    <Scene id="s.a" keyItem="late"/>
    <Scene id="g.only" keyItem="k"/>
   </Location>
  </Locations>
 </GlobalSettings>
 <Chapters>
  <Chapter id="c1" grouptitle="t1" autoplay="storyboard=b1,scene=s.a," afterward="push=Credits" size="3">
   <Location id="L1" advanceCount="5" keyItemLocations="s.a" afterward="storyboard=b2" keepUnlocked="L3">
    <Interlude id="i1" min="2" show="storyboard=b2"/>
    <Scene id="s.a" itemlist="p,q,r" find="7"/>
    <Scene id="s.b" min="3" find="2" keyItem="own" nosave="1"/>
   </Location>
   <Location id="L2" lock="0" advanceCount="9999"><Scene id="s.c" find="1"/></Location>
   <Location id="L3" lock="no"/>
   <Location id="L4" lock="false"/>
   <Location id="L5"/>
  </Chapter>
  <Chapter id="c2" autoplay="scene=s.d" noautocomplete="yes">
   <Location id="M1" advanceCount="1"><Scene id="s.d" find="1" nosave="false"/></Location>
  </Chapter>
  <Storyboard id="b1" popupDelay="0.5" chapter="c1" fade="false">
   <Text value="t.one"/><Show id="p1" time="2.5"/><Show id="p2" fade="true"/>
  </Storyboard>
  <Storyboard id="b2" extends="b1"><Text value="t.two"/><Show id="p2" time="1"/><Show id="p3"/></Storyboard>
  <Storyboard id="b1" popupDelay="9"/>
  <Storyboard id="storyclue"><Show id="c"/></Storyboard>
  <Storyboard id="own" cluePackage="Pkg"><Show id="z"/></Storyboard>
 </Chapters>
</GameFlow></KIV>)";

// Attributes are checked against the record they end up in. Locations, scenes and interludes are
// linked lists in file order, reached through locations, scenes and interludes and followed by
// next.
TEST_F(GameFlowParseTest, ChaptersLocationsAndScenesTakeTheirAttributesAndDefaults) {
  setFlow(kTwoChapters);
  MainMenu& m = menu();
  ASSERT_EQ(m.getChapters().count(), 2u);
  const MainMenu::Chapter* c1 = m.getChapters()[0];
  EXPECT_EQ(U(c1->grouptitle), "t1");
  // The list is not trimmed and a single trailing comma adds nothing.
  EXPECT_EQ(list(c1->autoplay), (std::vector<std::string>{"storyboard=b1", "scene=s.a"}));
  EXPECT_EQ(list(c1->afterward), (std::vector<std::string>{"push=Credits"}));
  EXPECT_FALSE(c1->noautocomplete);
  EXPECT_TRUE(m.getChapters()[1]->noautocomplete);

  struct LocationRow {
    const char* id;
    bool lock;
    int advance;
  };
  // "0" and "no" both come out as locked; of the spellings here only "false", or no attribute at
  // all, leaves a location open. A missing advanceCount is 0.
  const LocationRow rows[] = {
      {"L1", false, 5}, {"L2", true, 9999}, {"L3", true, 0}, {"L4", false, 0}, {"L5", false, 0}};
  const MainMenu::ChapterLocation* location = c1->locations;
  for (const LocationRow& row : rows) {
    ASSERT_NE(location, nullptr) << row.id;
    EXPECT_EQ(U(location->id), row.id);
    EXPECT_EQ(location->chapter, c1);
    EXPECT_EQ(bool(location->lock), row.lock) << row.id;
    EXPECT_EQ(location->advanceCount, row.advance) << row.id;
    location = location->next;
  }
  // The chain ends after the five rows, so an extra location would fail here.
  EXPECT_EQ(location, nullptr);

  const MainMenu::ChapterLocation* l1 = c1->locations;
  EXPECT_EQ(list(l1->keyItemLocations), (std::vector<std::string>{"s.a"}));
  EXPECT_EQ(list(l1->keepUnlocked), (std::vector<std::string>{"L3"}));
  ASSERT_NE(l1->interludes, nullptr);
  EXPECT_EQ(l1->interludes->min, 2);
  EXPECT_EQ(list(l1->interludes->show), (std::vector<std::string>{"storyboard=b2"}));

  const MainMenu::Scene* a = l1->scenes;
  ASSERT_NE(a, nullptr);
  const MainMenu::Scene* b = a->next;
  ASSERT_NE(b, nullptr);
  // An itemlist of three with find 7 gives find 3.
  EXPECT_EQ(a->find, 3u);
  EXPECT_EQ(U(a->itemlist), "p,q,r");
  // No own keyItem: the first global one; an own keyItem wins over it.
  EXPECT_EQ(U(a->keyItem), "lamp");
  EXPECT_EQ(U(b->keyItem), "own");
  EXPECT_EQ(b->find, 2u);
  EXPECT_EQ(b->min, 3);
  EXPECT_EQ(U(b->itemlist), "");
  EXPECT_TRUE(b->nosave);
  // nosave="false" reads as false, while nosave="1" on s.b reads as true.
  EXPECT_FALSE(m.getChapters()[1]->locations->scenes->nosave);
  // s.c has neither a keyItem of its own nor a global one, so the field stays empty.
  EXPECT_EQ(U(c1->locations->next->scenes->keyItem), "");
}

TEST_F(GameFlowParseTest, SceneSetupKeyItemsAndAvoidListsKeepTheFirstEntry) {
  setFlow(kTwoChapters);
  MainMenu& m = menu();
  const KivArray<KivWString>* setup = m.findSceneSetup(W("s.a"));
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(list(*setup), (std::vector<std::string>{"env=a", "game=main"}));
  struct Row {
    const char* id;
    bool configured;
  };
  // A scene counts as configured through either global section: s.a and Memo have a SceneSetup,
  // s.b and g.only stand in the global Locations. s.c appears only inside a chapter, and that is
  // not enough.
  for (const Row& row : {Row{"s.a", true}, Row{"Memo", true}, Row{"g.only", true}, Row{"s.b", true},
                         Row{"s.c", false}, Row{"nothing", false}})
    EXPECT_EQ(m.isConfiguredScene(W(row.id)), row.configured) << row.id;
  // The avoid list goes to the game manager's parameters as written.
  EXPECT_EQ(host.param("s.a.avoidList"), "x, y");
  EXPECT_EQ(host.param("s.b.avoidList"), "");
}

TEST_F(GameFlowParseTest, StoryBoardsInheritShowsEditInPlaceAndNameTheirPackage) {
  setFlow(kTwoChapters);
  MainMenu& m = menu();
  const MainMenu::StoryBoard* b1 = m.findStoryBoard(W("b1"));
  const MainMenu::StoryBoard* b2 = m.findStoryBoard(W("b2"));
  ASSERT_NE(b1, nullptr);
  ASSERT_NE(b2, nullptr);
  // The first of a repeated id is the one found; both are kept in order.
  EXPECT_FLOAT_EQ(b1->popupDelay, 0.5f);
  EXPECT_EQ(m.getStoryBoards().count(), 5u);
  EXPECT_EQ(U(b1->chapter), "c1");
  // Without a cluePackage the package is built from the name of the first show, here p1.
  EXPECT_EQ(U(b1->package), "Moneyshots/p1");
  EXPECT_FALSE(b1->fade);
  ASSERT_EQ(b1->shows.count(), 2u);
  EXPECT_FLOAT_EQ(b1->shows[0].time, 2.5f);
  // A show without a fade attribute takes the board's value, false for b1; p2 sets its own to
  // true.
  EXPECT_FALSE(b1->shows[0].fade);
  EXPECT_TRUE(b1->shows[1].fade);

  // b2: b1's package, delay, fade and shows; p2 edited in place, p3 added;
  // its own texts and chapter only.
  EXPECT_EQ(U(b2->package), "Moneyshots/p1");
  EXPECT_FLOAT_EQ(b2->popupDelay, 0.5f);
  // chapter is not inherited from b1: a board that names none gets its own id.
  EXPECT_EQ(U(b2->chapter), "b2");
  EXPECT_EQ(list(b2->texts), (std::vector<std::string>{"t.two"}));
  ASSERT_EQ(b2->shows.count(), 3u);
  EXPECT_EQ(U(b2->shows[1].name), "p2");
  EXPECT_FLOAT_EQ(b2->shows[1].time, 1.0f);
  // The edited p2 gives no fade, so it takes false from the board, which b2 inherited from b1. The
  // true that p2 had in b1 is not carried over.
  EXPECT_FALSE(b2->shows[1].fade);
  EXPECT_EQ(U(b2->shows[2].name), "p3");
  EXPECT_FLOAT_EQ(b2->shows[2].time, 0.0f);

  // "storyclue" never gets a picture package; a cluePackage stays.
  EXPECT_EQ(U(m.findStoryBoard(W("storyclue"))->package), "");
  EXPECT_TRUE(m.findStoryBoard(W("storyclue"))->fade);
  EXPECT_EQ(U(m.findStoryBoard(W("own"))->package), "Pkg");
  EXPECT_EQ(m.findStoryBoard(W("none")), nullptr);
}

TEST_F(GameFlowParseTest, AnUnknownCurrentChapterPicksTheFirstAndUnlocksIt) {
  setFlow(kTwoChapters);
  // The first menu is built before the values are planted, and makeMenu below deletes it before
  // building the second. Only the second one meets the unknown chapter name and the stale unlock
  // value.
  menu();
  store().setBool(W("started"), true);
  store().setString(W("currentChapter"), W("gone"));
  store().setString(W("L2.unlocked"), W("stale"));
  MainMenu& m = makeMenu();
  ASSERT_NE(m.getCurrentChapter(), nullptr);
  EXPECT_EQ(U(m.getCurrentChapter()->id), "c1");
  EXPECT_EQ(text("currentChapter"), "c1");
  EXPECT_EQ(text("nextLocation"), "L1");
  EXPECT_TRUE(flag("c1.unlocked"));
  // The unlock flags follow the lock attributes: L1 and L4 are open, L2 and L3 are locked, and the
  // value planted for L2 does not survive as an unlock.
  const std::pair<const char*, bool> unlocked[] = {
      {"L1.unlocked", true}, {"L2.unlocked", false}, {"L3.unlocked", false}, {"L4.unlocked", true}};
  for (const auto& [key, value] : unlocked) EXPECT_EQ(flag(key), value) << key;
  // keyItemLocations of L1 names one scene, s.a, so one key is left to find.
  EXPECT_EQ(number("L1.keysLeft"), 1);
  EXPECT_TRUE(flag("s.a.keyNotFound"));

  // A known chapter stays current and nothing is rewritten.
  store().setString(W("currentChapter"), W("c2"));
  store().setString(W("nextLocation"), W("kept"));
  EXPECT_EQ(U(makeMenu().getCurrentChapter()->id), "c2");
  EXPECT_EQ(text("nextLocation"), "kept");
}

TEST_F(GameFlowParseTest, DamagedFlowsAreLoggedAndTheRestIsParsed) {
  struct Row {
    const char* name;
    const char* xml;  // null: no file at all
    const char* line;
    unsigned chapters;
    bool current;
  };
  const Row rows[] = {
      {"no file", nullptr, "ERROR: menus xml not available", 0, false},
      {"no GameFlow", "<KIV><Other/></KIV>", "ERROR: \"States/GameFlowPart1.xml\" has no GameFlow element", 0,
       false},
      {"no chapters", "<KIV><GameFlow id=\"GameFlow\"><Chapters/></GameFlow></KIV>",
       "ERROR: The game flow has no chapters", 0, false},
      {"no location",
       "<KIV><GameFlow id=\"GameFlow\"><Chapters><Chapter id=\"c\"/></Chapters></GameFlow></KIV>",
       "ERROR: Chapter \"c\" of the game flow has no location", 1, true},
      {"interlude without show",
       "<KIV><GameFlow id=\"GameFlow\"><Chapters><Chapter id=\"c\"><Location id=\"l\"><Interlude id=\"i\"/>"
       "<Scene id=\"s\"/></Location></Chapter></Chapters></GameFlow></KIV>",
       "ERROR: Interlude \"i\" of location \"l\" has no show; it is left out", 1, true},
      {"extends unknown",
       "<KIV><GameFlow id=\"GameFlow\"><Chapters><Chapter id=\"c\"><Location id=\"l\"/></Chapter>"
       "<Storyboard id=\"b\" extends=\"a\"><Show id=\"p\"/></Storyboard><Storyboard id=\"a\"/></Chapters>"
       "</GameFlow></KIV>",
       "ERROR: Storyboard \"b\" extends \"a\", which is not defined before it", 1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The order matters: the menu saves the profile as it is deleted, so it has to go before the
    // store. dropFlow is needed for the row without a file, where setFlow is not called and the
    // flow of an earlier test step would remain.
    dropMenu();
    ProfileStore::deleteInstance();
    dropFlow();
    if (row.xml) setFlow(row.xml);
    // Cleared just before the menu is built, so the expected line can only come from parsing this
    // row's flow.
    m_log.clear();
    MainMenu& m = makeMenu();
    EXPECT_TRUE(m_log.contains(row.line));
    EXPECT_EQ(m.getChapters().count(), row.chapters);
    // A chapter without locations is logged but still becomes the current one.
    EXPECT_EQ(m.getCurrentChapter() != nullptr, row.current);
    // Every operation survives the damaged model.
    KivWString name;
    // Completing the only chapter leaves no current chapter, so the calls after it run without one
    // in every row, and the two queue calls and playNext have to answer false.
    m.completeChapter();
    m.recordSceneResult();
    m.markLocationsForRevisit();
    m.getLocationStatus(name, W("l"));
    EXPECT_FALSE(m.playNext(false));
    EXPECT_FALSE(m.queueChapterAutoPlay());
    EXPECT_FALSE(m.hasPendingAutoPlay());
  }
}

TEST_F(GameFlowParseTest, TheInstanceIsPublishedByTheMenuAndClearedWithIt) {
  setFlow(kTwoChapters);
  EXPECT_EQ(MainMenu::getInstance(), nullptr);
  auto first = std::make_unique<MainMenu>();
  // Construction alone does not publish the instance; publishInstance does.
  EXPECT_EQ(MainMenu::getInstance(), nullptr);
  first->publishInstance();
  EXPECT_EQ(MainMenu::getInstance(), first.get());
  auto second = std::make_unique<MainMenu>();
  second->publishInstance();
  EXPECT_EQ(MainMenu::getInstance(), second.get());
  // Deleting a menu that is no longer the published one must leave the pointer alone; clearing it
  // regardless would lose the second menu while it is still alive.
  first.reset();
  EXPECT_EQ(MainMenu::getInstance(), second.get());
  second.reset();
  EXPECT_EQ(MainMenu::getInstance(), nullptr);
}

}  // namespace
