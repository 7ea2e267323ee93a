// The autoplay list and the progression of the game flow over a profile in
// memory and a recording game-flow host: the entry grammar, the walk of a
// chapter, scene results, key items, interludes, location and chapter
// completion, revisits, statuses, resets and the way back to the menu.
#include <gtest/gtest.h>

#include "GameFlowFixture.h"

namespace {

// L1 needs four finds: three from s.a, where the key item counts as one, and one from s.b. Two
// finds are enough for s.b to open and for interlude i1 to play, as both have min 2. L2 asks for
// 9999 and starts locked like L3. c2 carries noautocomplete and c3 is the last chapter, the two
// cases that change what completing a chapter queues. Changing a count here shifts the expected
// numbers in several tests below.
const std::string kFlow = R"(<KIV><GameFlow id="GameFlow">
 <GlobalSettings><SceneSetup>
  <Scene id="s.a"><KeyValue keyValue="env=a"/><KeyValue keyValue="game=main"/></Scene>
  <Scene id="Memo"><KeyValue keyValue="pairs=4"/></Scene>
  <Scene id="Credits"><KeyValue keyValue="roll=fast"/></Scene>
 </SceneSetup></GlobalSettings>
 <Chapters>
  <Chapter id="c1" autoplay="storyboard=b1,minigame=Memo:2,scene=s.a,push=Credits,pop" afterward="push=End">
   <Location id="L1" advanceCount="4" keyItemLocations="s.a" afterward="storyboard=after" keepUnlocked="L3">
    <Interlude id="i1" min="2" show="storyboard=mid"/>
    <Scene id="s.a" itemlist="p,q,r" keyItem="key"/>
    <Scene id="s.b" min="2" find="1"/>
   </Location>
   <Location id="L2" lock="1" advanceCount="9999"><Scene id="s.c" find="1" nosave="1"/></Location>
   <Location id="L3" lock="1" advanceCount="1"><Scene id="s.e" find="1"/></Location>
  </Chapter>
  <Chapter id="c2" autoplay="scene=s.d" noautocomplete="1">
   <Location id="M1" advanceCount="1"><Scene id="s.d" find="1"/></Location>
  </Chapter>
  <Chapter id="c3" autoplay="storyboard=last">
   <Location id="N1" advanceCount="1"><Scene id="s.f" find="1"/></Location>
  </Chapter>
 </Chapters>
</GameFlow></KIV>)";

class GameFlowAutoplayTest : public GameFlowFixture {
 protected:
  // The menu is built before the calls are cleared, so whatever its construction records on the
  // host stays out of the expectations. Tests that compare host.calls as a whole rely on this.
  void SetUp() override {
    setFlow(kFlow);
    menu();
    host.calls.clear();
  }
  // What the last entry did when it ended: the state sets the flag and the
  // menu's refresh plays on.
  std::string next() {
    store().setBool(W("incrementNextAutoPlay"), true);
    return play();
  }
  // playNext without a push; the state named (the last "next:" call), "" when
  // none was named, "false" when playNext answered false.
  std::string play() {
    host.calls.clear();
    if (!menu().playNext(false)) return "false";
    // Searched from the back, so the latest state named wins over earlier ones. rfind at position
    // 0 tests for the prefix, and substr(5) drops the five characters of "next:".
    for (auto it = host.calls.rbegin(); it != host.calls.rend(); ++it)
      if (it->rfind("next:", 0) == 0) return it->substr(5);
    return "";
  }
  // Stands in for a played scene. items is the whole list found so far, not an addition, because
  // setString replaces the earlier value. recordSceneResult takes no scene and works on the
  // current one, so buildMainGameParameters has to make the scene current first; with false it
  // does so without touching the host's parameters, and a useKeyItem set by the test stays in
  // force.
  void finishScene(const char* id, const char* items) {
    store().setString(W(std::string(id) + ".itemsFound"), W(items));
    KivWString unused;
    menu().buildMainGameParameters(unused, W(id), false);
    menu().recordSceneResult();
  }
  std::vector<std::string> queued() { return list(menu().getAutoPlayList()); }
};

TEST_F(GameFlowAutoplayTest, TheChapterListIsWalkedEntryByEntryToTheSceneMenu) {
  ASSERT_TRUE(menu().queueChapterAutoPlay());
  EXPECT_EQ(savedList(), queued());
  store().setBool(W("playNow"), true);

  // The flag is not set yet, so the first play serves index 0 without advancing. Each next() below
  // sets the flag, which moves the index by one before the entry is played.
  EXPECT_EQ(play(), "StoryBoard");
  EXPECT_EQ(host.param("phase"), "b1");
  EXPECT_FALSE(flag("incrementNextAutoPlay"));

  // "minigame=Memo:2" splits into the state Memo and the phase 2; pairs comes from the SceneSetup
  // entry with the id Memo.
  EXPECT_EQ(next(), "Memo");
  EXPECT_EQ(host.param("phase"), "2");
  EXPECT_EQ(host.param("pairs"), "4");
  EXPECT_EQ(number("autoplayIndex"), 1);

  EXPECT_EQ(next(), "MainGame");
  EXPECT_EQ(host.moves(), (std::vector<std::string>{"title:1", "next:MainGame"}));
  EXPECT_EQ(menu().getCurrentScene()->id, W("s.a"));

  // A push leaves the flag set: the entry after it plays when it returns.
  EXPECT_EQ(next(), "Credits");
  EXPECT_EQ(host.param("roll"), "fast");
  EXPECT_TRUE(flag("incrementNextAutoPlay"));

  // play() and not next(): the push left the flag set, so this call already advances to "pop".
  // That entry names no state and only asks the host for a pop and a refresh.
  EXPECT_EQ(play(), "");
  EXPECT_EQ(host.moves(), (std::vector<std::string>{"pop:1", "refresh"}));
  EXPECT_TRUE(flag("incrementNextAutoPlay"));

  // After the last entry: the list is emptied, the scene menu named and
  // "playNow" cleared; then nothing is left.
  EXPECT_EQ(play(), "SceneMenu");
  EXPECT_FALSE(flag("playNow"));
  EXPECT_TRUE(menu().getAutoPlayList().isEmpty());
  EXPECT_EQ(savedList(), std::vector<std::string>{});
  EXPECT_EQ(number("autoplayIndex"), 0);
  EXPECT_EQ(play(), "false");
}

TEST_F(GameFlowAutoplayTest, PushNowPushesAndTheListSurvivesARestart) {
  menu().queueChapterAutoPlay();
  host.calls.clear();
  ASSERT_TRUE(menu().playNext(true));
  EXPECT_EQ(host.moves(), (std::vector<std::string>{"push:StoryBoard"}));
  EXPECT_EQ(next(), "Memo");

  MainMenu& again = restart();
  again.loadAutoPlay();
  EXPECT_EQ(again.getAutoPlayIndex(), 1u);
  // Entries already played stay in the list, and the index alone marks the position. After the
  // restart it is 1, so the next advance reaches index 2, "scene=s.a", which plays as MainGame.
  EXPECT_EQ(list(again.getAutoPlayList()).size(), 5u);
  EXPECT_EQ(next(), "MainGame");
  EXPECT_EQ(number("autoplayIndex"), 2);
}

TEST_F(GameFlowAutoplayTest, LaunchParametersAreSetInOrder) {
  KivWString out;
  menu().buildMainGameParameters(out, W("s.a"), true);
  EXPECT_EQ(U(out), "MainGame");
  // The order is part of the expectation: the scene's own values come first, then the SceneSetup
  // pairs, then lastScene once more. findCount is 3 because the itemlist p,q,r has three entries,
  // and useKeyItem is set because L1 lists s.a in keyItemLocations.
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"param:keyItem=key", "param:lastScene=s.a", "param:lastLocation=L1",
                                      "param:findCount=3", "param:itemList=p,q,r", "param:useKeyItem=true",
                                      "param:env=a", "param:game=main", "param:lastScene=s.a"}));
  EXPECT_EQ(text("lastScene"), "s.a");
  EXPECT_EQ(text("s.a.keyItem"), "key");
  EXPECT_EQ(host.param("nosave"), "");

  host.calls.clear();
  menu().buildMainGameParameters(out, W("s.c"), true);
  // The launch of s.a left useKeyItem and keyItem set in the host's store. Empty values here show
  // that launching a scene without them takes the old ones away, so they cannot leak into the next
  // scene.
  EXPECT_EQ(host.param("useKeyItem"), "");
  EXPECT_EQ(host.param("nosave"), "true");
  EXPECT_EQ(host.param("findCount"), "1");
  EXPECT_EQ(host.param("keyItem"), "");
  EXPECT_EQ(menu().getCurrentLocation()->id, W("L2"));

  // Without setParams only the current location and scene move.
  host.calls.clear();
  menu().buildMainGameParameters(out, W("s.b"), false);
  EXPECT_EQ(U(out), "");
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(menu().getCurrentScene()->id, W("s.b"));
  // s.d belongs to c2 while c1 is current, so no state is named and the current scene stays s.b.
  menu().buildMainGameParameters(out, W("s.d"), true);
  EXPECT_EQ(U(out), "");
  EXPECT_EQ(menu().getCurrentScene()->id, W("s.b"));
}

TEST_F(GameFlowAutoplayTest, FinishedAndUnknownScenesAreSkipped) {
  KivArray<KivWString> entries;
  for (const char* e : {"scene=s.b", "scene=nowhere", "bogus=1", "storyboard=x"}) entries.add(W(e));
  menu().queueAutoPlay(entries, true);
  store().setBool(W("s.b.finished"), true);
  store().setString(W("s.b.itemsFound"), W("u,v"));
  // s.a is current and has a find that is not booked yet. If a skipped entry recorded a result on
  // it, its total would become 1 instead of 0.
  store().setString(W("s.a.itemsFound"), W("p"));
  KivWString unused;
  menu().buildMainGameParameters(unused, W("s.a"), false);

  EXPECT_EQ(play(), "StoryBoard");
  // The finished scene's result was recorded again; the unknown scene booked
  // nothing on the scene before it.
  EXPECT_EQ(number("s.b.iTotalFound"), 2);
  EXPECT_EQ(number("s.a.iTotalFound"), 0);
  EXPECT_EQ(menu().getCurrentScene()->id, W("s.b"));
  EXPECT_TRUE(m_log.contains(
      "ERROR: The autoplay entry \"scene=nowhere\" names no scene of the current chapter; it is skipped"));
  EXPECT_TRUE(m_log.contains("ERROR: The autoplay entry \"bogus=1\" is of no known kind; it is skipped"));
  // A single play passed over indices 0, 1 and 2 and stopped at 3, the story board.
  EXPECT_EQ(menu().getAutoPlayIndex(), 3u);
}

TEST_F(GameFlowAutoplayTest, NextAutoPlayStateLooksWithoutMoving) {
  const char* entries[] = {
      "storyboard=b", "minigame=Memo:1", "scene=s.a", "scene=s.b", "scene=nowhere", "push=X",
      "pop",          "skipChapter",     "",          "odd"};
  // One slot longer than entries: the last answers for the position after the final entry, reached
  // from index 9 with the flag set. With the flag the look goes one entry ahead, so index 1 gives
  // expected[2], "MainGame", while the stored index stays 1. The empty entry gives "SceneMenu"; a
  // finished or unknown scene, "pop" and "skipChapter" give no name.
  const char* expected[] = {"StoryBoard", "Memo", "MainGame", "", "", "X", "", "", "SceneMenu", "", ""};
  KivArray<KivWString> saved;
  for (const char* e : entries) saved.add(W(e));
  store().setStringArray(W("autoplayScenes"), saved);
  store().setBool(W("s.b.finished"), true);
  for (int i = 0; i < 10; ++i) {
    for (bool increment : {false, true}) {
      SCOPED_TRACE(std::to_string(i) + (increment ? " +1" : ""));
      store().setInt(W("autoplayIndex"), i);
      store().setBool(W("incrementNextAutoPlay"), increment);
      menu().loadAutoPlay();
      host.calls.clear();
      KivWString name;
      menu().nextAutoPlayState(name);
      EXPECT_EQ(U(name), expected[i + (increment ? 1 : 0)]);
      EXPECT_EQ(menu().getAutoPlayIndex(), unsigned(i));
      EXPECT_TRUE(host.calls.empty());
    }
  }
}

TEST_F(GameFlowAutoplayTest, TheKeyItemGatesTheScene) {
  struct Row {
    bool useKeyItem;
    const char* items;
    bool finished;
    int keysLeft;
    bool keyNotFound;
  };
  const Row rows[] = {
      {true, "p,q,r", false, 1, true},
      {true, "p,key", false, 0, false},  // the key is found; two of three items
      {false, "p,q,r", true, 1, true},   // no gate: the key counts as found
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.items);
    // A new game for each row, since results recorded for s.a in the previous row would otherwise
    // count in this one.
    menu().startNewGame();
    host.setParameter(W(row.useKeyItem ? "useKeyItem=true" : "useKeyItem"));
    finishScene("s.a", row.items);
    EXPECT_EQ(flag("s.a.finished"), row.finished);
    EXPECT_EQ(number("L1.keysLeft"), row.keysLeft);
    EXPECT_EQ(has("s.a.keyNotFound"), row.keyNotFound);
  }
  // Found later, the key finishes the scene that had all its items.
  menu().startNewGame();
  host.setParameter(W("useKeyItem=true"));
  finishScene("s.a", "p,q,r");
  // The second call passes the full list again with the key added. The three items from the first
  // result were not enough alone, because the gate was on and the key was missing.
  finishScene("s.a", "p,q,r,key");
  EXPECT_TRUE(flag("s.a.finished"));
  EXPECT_TRUE(flag("s.a.keyItemFound"));
}

TEST_F(GameFlowAutoplayTest, ResultsPlayInterludesUnlockScenesAndCompleteTheLocation) {
  host.setParameter(W("useKeyItem=true"));
  finishScene("s.a", "p");
  EXPECT_FALSE(flag("s.b.unlocked"));
  EXPECT_TRUE(queued().empty());
  // The key counts as a find, so "p,key" makes two. That reaches the min of 2 on both s.b and i1,
  // which is why the scene unlocks and the interlude is queued by the same result.
  finishScene("s.a", "p,key");
  EXPECT_TRUE(flag("s.b.unlocked"));
  EXPECT_TRUE(flag("i1.finished"));
  EXPECT_EQ(queued(), std::vector<std::string>{"storyboard=mid"});
  EXPECT_TRUE(menu().isSceneUnlockCount(2));
  EXPECT_FALSE(menu().isSceneUnlockCount(3));

  KivWString status;
  struct Row {
    const char* location;
    const char* status;
  };
  menu().getLocationStatus(status, W("L1"));
  // Two finds out of L1's advanceCount of 4.
  EXPECT_EQ(U(status), "$2/4");
  // status still holds L1's text when L2 is asked for, so the empty result also shows that the
  // output is cleared and not just left alone.
  for (const Row& row : {Row{"L2", ""}, Row{"nowhere", ""}}) {
    menu().getLocationStatus(status, W(row.location));
    EXPECT_EQ(U(status), row.status) << row.location;
  }

  // The interlude plays once; the last items complete the location, and with
  // nothing else open the chapter is skipped after its afterward.
  finishScene("s.a", "p,key,q");
  // "skipChapter" is queued only when no other location is open, so L2 is closed by hand before
  // the last find. In the revisit test below L2 and L3 are open at this point, and the list ends
  // with "storyboard=after".
  store().setBool(W("L2.unlocked"), false);
  finishScene("s.b", "z");
  EXPECT_TRUE(flag("L1.finished"));
  EXPECT_FALSE(flag("L1.unlocked"));
  menu().getLocationStatus(status, W("L1"));
  EXPECT_EQ(U(status), "Complete");
  EXPECT_EQ(queued(), (std::vector<std::string>{"storyboard=mid", "storyboard=after", "skipChapter"}));
  EXPECT_EQ(savedList(), queued());
  // A key still missing takes precedence over the finished state in the status text.
  store().setInt(W("L1.keysLeft"), 1);
  menu().getLocationStatus(status, W("L1"));
  EXPECT_EQ(U(status), "missing_key_item");
}

TEST_F(GameFlowAutoplayTest, SkipChapterCompletesIntoTheNextChapter) {
  // The points lie on scenes of two different locations, L1 and L2. Completion adds them over the
  // whole chapter, 40 + 2 = 42, before it removes the scene keys.
  store().setInt(W("s.a.iPts"), 40);
  store().setInt(W("s.c.iPts"), 2);
  KivArray<KivWString> entries;
  entries.add(W("skipChapter"));
  menu().queueAutoPlay(entries, true);
  EXPECT_EQ(play(), "End");
  EXPECT_EQ(text("currentChapter"), "c2");
  EXPECT_EQ(text("nextLocation"), "M1");
  EXPECT_EQ(number("currentPoints"), 42);
  EXPECT_TRUE(flag("c1.finished"));
  EXPECT_FALSE(flag("c1.unlocked"));
  EXPECT_TRUE(flag("c2.unlocked"));
  EXPECT_TRUE(flag("M1.unlocked"));
  EXPECT_FALSE(has("s.a.iPts"));
  EXPECT_FALSE(flag("L1.unlocked"));
  // The played "skipChapter" is gone from the list. c1's afterward comes first and c2's own
  // autoplay follows, so the ending is shown before the new chapter starts.
  EXPECT_EQ(queued(), (std::vector<std::string>{"push=End", "scene=s.d"}));
  EXPECT_EQ(next(), "MainGame");
  EXPECT_EQ(menu().getCurrentScene()->id, W("s.d"));

  // c2 has noautocomplete: c3 becomes current without its list.
  menu().clearAutoPlay();
  menu().completeChapter();
  EXPECT_EQ(text("currentChapter"), "c3");
  EXPECT_TRUE(queued().empty());
  // The last chapter leaves no current chapter; another completion does
  // nothing but log.
  menu().completeChapter();
  EXPECT_EQ(text("currentChapter"), "");
  EXPECT_EQ(menu().getCurrentChapter(), nullptr);
  m_log.clear();
  menu().completeChapter();
  EXPECT_TRUE(m_log.contains("ERROR: No current chapter to complete"));
  entries.clear();
  entries.add(W("skipChapter"));
  menu().queueAutoPlay(entries, true);
  EXPECT_EQ(play(), "SceneMenu");
}

TEST_F(GameFlowAutoplayTest, RevisitClosesOtherLocationsAndCompletionReopensThem) {
  store().setBool(W("L2.unlocked"), true);
  store().setBool(W("L3.unlocked"), true);
  KivWString unused;
  menu().buildMainGameParameters(unused, W("s.a"), false);
  menu().markLocationsForRevisit();
  EXPECT_FALSE(flag("L2.unlocked"));
  EXPECT_TRUE(flag("L2.revisit"));
  EXPECT_TRUE(flag("L3.unlocked"));  // kept by keepUnlocked
  EXPECT_FALSE(has("L3.revisit"));
  EXPECT_TRUE(flag("L1.unlocked"));

  // With no key outstanding only the count decides: p, q and key make three of four, so L1 stays
  // open until s.b brings the fourth.
  store().setInt(W("L1.keysLeft"), 0);
  finishScene("s.a", "p,q,key");
  EXPECT_FALSE(flag("L1.finished"));
  finishScene("s.b", "z");
  EXPECT_TRUE(flag("L1.finished"));
  EXPECT_TRUE(flag("L2.unlocked"));
  EXPECT_FALSE(flag("L2.revisit"));
  EXPECT_EQ(queued(), (std::vector<std::string>{"storyboard=mid", "storyboard=after"}));
}

TEST_F(GameFlowAutoplayTest, ResetSceneProgressRemovesItsThirteenKeys) {
  const char* suffixes[] = {".unlocked",    ".completePerK", ".finished",   ".savedGame", ".timeLeft",
                            ".iPts",        ".saved",        ".itemsFound", ".timeTaken", ".keyItemFound",
                            ".keyNotFound", ".iTotalFound",  ".itemsToFind"};
  for (const char* s : suffixes) store().setInt(W(std::string("s.x") + s), 1);
  store().setInt(W("s.x.keyItem"), 1);
  // This id begins with "s.x" too, so a removal by prefix instead of by exact key would take it as
  // well. s.x itself is not in the flow; the reset works on key names alone.
  store().setInt(W("s.xy.iPts"), 1);
  menu().resetSceneProgress(W("s.x"));
  for (const char* s : suffixes) EXPECT_FALSE(has(std::string("s.x") + s)) << s;
  EXPECT_TRUE(has("s.x.keyItem"));
  EXPECT_TRUE(has("s.xy.iPts"));
}

TEST_F(GameFlowAutoplayTest, BackToMainMenuPopsToTheMenu) {
  struct Row {
    int depth;
    std::vector<std::string> moves;
  };
  // The fade is recorded in tenths, so "fade:10/20" is a target of 1.0 at a rate of 2.0. With
  // depth -1 nothing is popped or refreshed and pushNext stays, but the list is emptied and the
  // fade is set all the same.
  const Row rows[] = {{2, {"refresh", "pop:2", "fade:10/20"}}, {-1, {"fade:10/20"}}};
  for (const Row& row : rows) {
    menu().queueChapterAutoPlay();
    host.setParameter(W("pushNext=SceneMenu"));
    host.calls.clear();
    host.menuDepth = row.depth;
    menu().backToMainMenu();
    EXPECT_EQ(host.moves(), row.moves) << row.depth;
    EXPECT_EQ(host.param("pushNext"), row.depth >= 0 ? "" : "SceneMenu");
    EXPECT_TRUE(queued().empty());
    EXPECT_FALSE(menu().hasPendingAutoPlay());
  }
}

TEST_F(GameFlowAutoplayTest, PendingAndQueueingFollowTheIncrementFlag) {
  KivArray<KivWString> two;
  two.add(W("storyboard=a"));
  two.add(W("storyboard=b"));
  menu().queueAutoPlay(two, true);
  EXPECT_TRUE(menu().hasPendingAutoPlay());
  EXPECT_EQ(play(), "StoryBoard");
  store().setBool(W("incrementNextAutoPlay"), true);
  // Index 0 of 2 with the flag: the second entry is still pending; queueing
  // appends.
  menu().queueAutoPlayEntry(W("pop"), true);
  EXPECT_EQ(savedList(), (std::vector<std::string>{"storyboard=a", "storyboard=b", "pop"}));
  // At the last entry with the flag set nothing is pending: the list empties
  // and the saved keys with it, and a queue starts afresh.
  EXPECT_EQ(next(), "StoryBoard");
  EXPECT_EQ(next(), "");
  EXPECT_TRUE(flag("incrementNextAutoPlay"));
  // hasPendingAutoPlay does more than answer: when it finds nothing left it clears the list, the
  // saved entries and the flag. The flag is therefore read before this call and again after it.
  EXPECT_FALSE(menu().hasPendingAutoPlay());
  EXPECT_EQ(savedList(), std::vector<std::string>{});
  EXPECT_FALSE(flag("incrementNextAutoPlay"));
  // With false the entry goes into the menu's list only and the profile stays as it was; true, as
  // used above, also saves it.
  menu().queueAutoPlayEntry(W("storyboard=c"), false);
  EXPECT_EQ(queued(), std::vector<std::string>{"storyboard=c"});
  EXPECT_EQ(savedList(), std::vector<std::string>{});
}

}  // namespace

namespace {

TEST_F(GameFlowFixture, AFlowThatRequeuesOnlyFinishedScenesIsStoppedAndLogged) {
  // l's afterward names its own finished scene; m stays open, so no
  // "skipChapter" ends the chapter: every pass queues the entry again.
  setFlow(R"(<KIV><GameFlow id="GameFlow"><Chapters><Chapter id="c" autoplay="scene=s">
    <Location id="l" advanceCount="1" afterward="scene=s"><Scene id="s" find="1"/></Location>
    <Location id="m"><Scene id="t" find="1"/></Location>
    </Chapter></Chapters></GameFlow></KIV>)");
  MainMenu& m = menu();
  store().setBool(W("s.finished"), true);
  store().setString(W("s.itemsFound"), W("a"));
  m.queueChapterAutoPlay();
  // Each pass skips the finished scene but books its result again. That one find completes l, and
  // l's afterward queues "scene=s" once more, so the list never runs out by itself. The limit on
  // entries ends the loop, and since the list is emptied too, the second playNext returns at once.
  EXPECT_FALSE(m.playNext(false));
  EXPECT_TRUE(m_log.contains("ERROR: The autoplay list named no state in 1000 entries; it is cleared"));
  EXPECT_TRUE(m.getAutoPlayList().isEmpty());
  EXPECT_EQ(savedList(), std::vector<std::string>{});
  EXPECT_FALSE(m.playNext(false));
}

}  // namespace
