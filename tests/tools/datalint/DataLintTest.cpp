// The data lint over copies of the demo data with one fault each: the exact
// line, and exit 1 from the program; the demo itself gives no line and 0.
#include "DataLint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The demo is read in place here and changed nowhere: the tests edit the copy in m_copy.
// KIV_SOURCE_ROOT and KIV_TOOLS_DIR are string macros that the build has to define.
const std::string kDemo = std::string(KIV_SOURCE_ROOT) + "/demo";
const std::string kFlow = "States/GameFlowPart1.xml";

// Gives each test its own copy of the demo, an edit to break one file of it, and two ways to lint
// it: lint() calls the library in this process, run() starts the built program and returns its
// exit code.
class DataLintTest : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  // The copy made again from the demo.
  void fresh() {
    // The old copy has to go first: fs::copy without an overwrite option fails on a file that
    // exists, and files a test added or broke would stay. As remove_all takes the folder itself
    // away too, it is created again before the copy.
    fs::remove_all(m_copy.path());
    fs::create_directory(m_copy.path());
    fs::copy(kDemo, m_copy.path(), fs::copy_options::recursive);
  }
  // Replaces the first `from` in the copied file by `to`.
  void edit(const std::string& file, const std::string& from, const std::string& to) {
    // The first match is the one that counts, so `from` must be long enough to hit the wanted
    // place: "storyboard=sb1," with its comma stands for the autoplay item and not for some other
    // mention of sb1.
    std::string text = m_copy.read(file);
    const size_t at = text.find(from);
    // A text that is gone from the demo fails here with its name. The assertion leaves this helper
    // but not the test, which goes on with the unedited file and then fails on its expected lines
    // as well.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    m_copy.write(file, text);
  }
  std::vector<std::string> lint() {
    // lintData appends to the list it gets, so a new one is needed for each call.
    std::vector<std::string> faults;
    lintData(m_copy.path(), faults);
    return faults;
  }
  int run(const std::string& folder) {
    // The printed lines are dropped because lint() already compares them; what is left to test is
    // the exit code.
    const std::string command = std::string(KIV_TOOLS_DIR) + "/datalint " + folder + " >/dev/null";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, so the code has to be taken out of it.
    // A program ended by a signal gives -1, which equals neither of the expected codes 0 and 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  TempFolder m_copy;
};

// The other tests build on this one: as the untouched demo gives no line, a line they see comes
// from their own edit.
TEST_F(DataLintTest, TheDemoDataIsClean) {
  EXPECT_EQ(lint(), std::vector<std::string>{});
  EXPECT_EQ(run(kDemo), 0);
}

// Runs one edit per row against a new copy and compares the whole list, so a row fails on a
// missing line, on other wording and on a surplus line alike.
TEST_F(DataLintTest, EachFaultOfTheGameFlowGivesItsLine) {
  struct Row {
    const char* from;
    const char* to;
    const char* line;
    const char* consequence = nullptr;  // a second line the fault causes
  };
  // Some rows depend on how the lint walks the file. The item with a space in front is reported
  // once and then left out, so it gives no second line as an unknown entry. The chapter "first" is
  // put beside <Chapters> and is not looked at, which makes "empty" the first chapter. The changed
  // first picture of sb1 gives two lines because sb2 takes its package from sb1. Renaming <KIV>
  // changes the opening tag alone, so the parser stops at the closing tag before the root's name
  // is tested.
  const Row rows[] = {
      {"storyboard=sb1,", "storyboard=sb9,",
       "States/GameFlowPart1.xml: chapter1: \"storyboard=sb9\" names no story board"},
      {"scene=demo.garden,", "scene=demo.pier2,",
       "States/GameFlowPart1.xml: chapter1: \"scene=demo.pier2\" names no scene of its chapter"},
      {"minigame=MemoryGame:1", "minigame=MemoGame:1",
       "States/GameFlowPart1.xml: chapter1: \"minigame=MemoGame:1\" names no registered state class"},
      {"minigame=MemoryGame:1", "minigame=MemoryGame",
       "States/GameFlowPart1.xml: chapter1: \"minigame=MemoryGame\" has no \":\" phase"},
      {"push=GameCompleteAnim", "push=GameComplete",
       "States/GameFlowPart1.xml: chapter1: \"push=GameComplete\" names no registered state class"},
      {"push=GameCompleteAnim", "jump=GameCompleteAnim",
       "States/GameFlowPart1.xml: chapter1: \"jump=GameCompleteAnim\" is no autoplay entry"},
      {"storyboard=sb1,scene", "storyboard=sb1, scene",
       "States/GameFlowPart1.xml: chapter1: autoplay item \" scene=demo.garden\" has outer spaces"},
      {"extends=\"sb1\"", "extends=\"sb3\"",
       // Without its base, sb2's own picture names its package.
       "States/GameFlowPart1.xml: sb2: extends \"sb3\", which is no earlier story board",
       "States/GameFlowPart1.xml: sb2: package folder \"Moneyshots/sb1_pic2\" missing"},
      {" show=\"storyboard=sb2\"", "",
       "States/GameFlowPart1.xml: demo.town.interlude1: Interlude has no show"},
      {"keyItemLocations=\"demo.garden\"", "keyItemLocations=\"demo.pier\"",
       "States/GameFlowPart1.xml: demo.town: keyItemLocations \"demo.pier\" is no scene of it"},
      {"advanceCount=\"6\"", "advanceCount=\"7\"",
       "States/GameFlowPart1.xml: demo.town: advanceCount 7 is above the 6 entries of its scenes"},
      {"id=\"demo.cellar\"", "id=\"demo.garden\"",
       "States/GameFlowPart1.xml: demo.garden: Scene id repeated"},
      {"id=\"demo.harbour\"", "id=\"demo.town\"",
       "States/GameFlowPart1.xml: demo.town: Location id repeated"},
      {"<Show id=\"sb1_pic1\"", "<Show id=\"sb1_pic0\"",
       "States/GameFlowPart1.xml: sb1: package folder \"Moneyshots/sb1_pic0\" missing",
       "States/GameFlowPart1.xml: sb2: package folder \"Moneyshots/sb1_pic0\" missing"},
      {"<Chapters>", "<Chapter id=\"first\"/><Chapters><Chapter id=\"empty\"/>",
       "States/GameFlowPart1.xml: empty: the first chapter has no location"},
      {"<GameFlow id=\"GameFlow\">", "<GameFlow id=\"Flow\">",
       "States/GameFlowPart1.xml: GameFlow: no GameFlow element with the id \"GameFlow\""},
      {"<KIV>", "<Other>", "States/GameFlowPart1.xml: XML: does not parse (Error reading end tag.)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    // Without a new copy the faults of the earlier rows would add up, and an edit could miss a
    // text that a former row had replaced.
    fresh();
    edit(kFlow, row.from, row.to);
    std::vector<std::string> expected{row.line};
    if (row.consequence) expected.push_back(row.consequence);
    EXPECT_EQ(lint(), expected);
  }
  // The loop tests the library; this runs the program once on a faulty copy to see that a fault
  // reaches the exit code. The copy still holds the last row's edit and is made again first.
  fresh();
  edit(kFlow, "storyboard=sb1,", "storyboard=sb9,");
  EXPECT_EQ(run(m_copy.path()), 1);
}

// Puts many faults into one copy, which also fixes the order of the lines across the different
// checks.
TEST_F(DataLintTest, MissingFilesPackagesAndStateLayoutsAreNamed) {
  fs::remove(m_copy / kFlow);
  fs::remove(m_copy / "DefaultShaders/Default.shader");
  fs::remove_all(m_copy / "Common");
  fs::remove(m_copy / "UI_FrontendCommon/blotchmap.png");
  fs::remove(m_copy / "States/Journal.xml");
  // Well-formed XML with a foreign root: load() stops there, so no line about the UIManager
  // follows.
  m_copy.write("States/Credits.xml", "<Credits/>");
  // The next two files are halves of a good one. This has a manager with an id, under the other
  // accepted root QNV, but no GameLayer; ProfileCorruptScreen has the GameLayer but a manager
  // without an id. Each therefore gives exactly one line.
  m_copy.write("States/ExitScreen.xml",
               "<QNV><UIManager id=\"Exit\"><UILayer id=\"Other\"/></UIManager></QNV>");
  m_copy.write("States/ProfileCorruptScreen.xml",
               "<KIV><UIManager><UILayer id=\"GameLayer\"/></UIManager></KIV>");
  // The lines stand in the order in which lintData runs its checks: packages, state files, game
  // flow, string tables. The missing flow file gives one line, since gameFlow() returns when it
  // cannot load it.
  EXPECT_EQ(lint(), (std::vector<std::string>{
                        "Common: package: folder missing", "DefaultShaders: Default.shader: missing",
                        "UI_FrontendCommon: blotchmap.png: missing", "States/Journal.xml: file: missing",
                        "States/Credits.xml: root: no root element \"KIV\" or \"QNV\"",
                        "States/ExitScreen.xml: GameLayer: no layer \"GameLayer\" for the keys",
                        "States/ProfileCorruptScreen.xml: UIManager: no UIManager element with an id",
                        "States/GameFlowPart1.xml: file: missing",
                        "string tables: time_remaining_format: missing",  // Common held the table
                    }));
  EXPECT_EQ(run(m_copy.path()), 1);
}

// The names the screens' code looks for, in the menu's file. A slider that
// is ignored is no slider for its three words either.
TEST_F(DataLintTest, TheMenusTooltipSliderAndLayerWordsAreChecked) {
  const std::string menu = "States/MainMenu.xml";
  // Kept in alphabetical order, because the loop below sorts the lines after the first one before
  // it compares them.
  const std::vector<std::string> knobWords = {
      "States/MainMenu.xml: dragSlider: \"VolumeKnob\" names no slider of the file",
      "States/MainMenu.xml: endDragSlider: \"VolumeKnob\" names no slider of the file",
      "States/MainMenu.xml: startDragSlider: \"VolumeKnob\" names no slider of the file",
  };
  // loosesTheKnob marks the edits after which VolumeKnob no longer counts as a slider. With the
  // bounds "452,330,260" three numbers are found instead of four, the knob is not entered among
  // the sliders, and the three commands that name it fail too.
  struct Row {
    const char* from;
    const char* to;
    const char* line;
    bool loosesTheKnob;
  } rows[] = {
      {"<UIActor id=\"tooltip\" class=\"UIActorText\"", "<UIActor id=\"tooltip\"",
       "States/MainMenu.xml: tooltip: is no text actor (\"UIActorText\" or \"UIActorButton\"): it is ignored",
       false},
      {"bounds=\"452,330,260,0\"", "bounds=\"452,330,260\"",
       "States/MainMenu.xml: VolumeKnob: \"bounds\" has fewer than four numbers: the slider is ignored",
       true},
      {"target=\"MainMenu\"", "goal=\"MainMenu\"",
       "States/MainMenu.xml: VolumeKnob: a slider without \"target\" is ignored", true},
      {"command=\"insertLayer\" param=\"OptionsLayer\"", "command=\"insertLayer\" param=\"Options\"",
       "States/MainMenu.xml: insertLayer: \"Options\" names no layer of the file", false},
      {"command=\"startDragSlider\" param=\"VolumeKnob\"", "command=\"startDragSlider\" param=\"Knob\"",
       "States/MainMenu.xml: startDragSlider: \"Knob\" names no slider of the file", false},
      {"id=\"EFFECTSpin\" class=\"UIActorButton\"", "id=\"EFFECTSpin\" class=\"UIActorSprite\"",
       "States/MainMenu.xml: EFFECTSpin: class \"UIActorSprite\" names no UI class: a plain UIActor is made",
       false},
      {"<UILayer id=\"OptionsLayer\"", "<UILayer id=\"OptionsLayer\" class=\"UILayerPopup\"",
       "States/MainMenu.xml: OptionsLayer: class \"UILayerPopup\" names no UI class: a plain UILayer is made",
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    fresh();
    edit(menu, row.from, row.to);
    std::vector<std::string> expected{row.line};
    if (row.loosesTheKnob) expected.insert(expected.end(), knobWords.begin(), knobWords.end());
    std::vector<std::string> faults = lint();
    // The row's own fault stays in front, as actors are checked before commands; the lines after
    // it follow the order of the commands in the menu file and are sorted to make the comparison
    // independent of that. The size test is needed because begin() + 1 is not valid for an empty
    // list.
    if (faults.size() > 1) std::sort(faults.begin() + 1, faults.end());
    EXPECT_EQ(faults, expected);
  }
}

TEST_F(DataLintTest, FurnitureSoundsActorKindsAndStringFormatsAreNamed) {
  fs::remove(m_copy / "Sound/Click3.wav");
  fs::remove(m_copy / "Sound/Ribbon_Up.wav");
  // Without a class attribute the actor counts as a plain "UIActor", and that is the class the
  // line names.
  edit("States/MainMenu.xml", "id=\"arrowshort\" class=\"UIActorButton\"", "id=\"arrowshort\"");
  // UIActorEffect is a known UI class, so there is no line about an unknown class, just the one
  // about the wrong kind for this id.
  edit("States/MainMenu.xml", "id=\"timeRemaining\" class=\"UIActorText\"",
       "id=\"timeRemaining\" class=\"UIActorEffect\"");
  // The changed text still has two conversions, so their number is right; it is the kind of the
  // second, %s instead of an integer, that gives the line.
  edit("Common/Strings.str", "%d:%02d", "%d:%s");
  EXPECT_EQ(lint(), (std::vector<std::string>{
                        "States/MainMenu.xml: arrowshort: class \"UIActor\", wanted UIActorButton",
                        "States/MainMenu.xml: timeRemaining: class \"UIActorEffect\", wanted UIActorText",
                        "Sound/Click3.wav: sound: missing",
                        "Sound/Ribbon_Up.wav: sound: missing",
                        "string tables: time_remaining_format: \"%d:%s\" takes other arguments",
                    }));
  // Now the text is there but under another key, so the lookup fails before the format is read.
  // The line is the last one because the minigame check that runs later has nothing to report.
  edit("Common/Strings.str", "time_remaining_format", "time_format");
  EXPECT_EQ(lint().back(), "string tables: time_remaining_format: missing");
}

// The minigames' files: the shared layers through the includes, the skip
// button, the timer settings and the variables.
TEST_F(DataLintTest, EachFaultOfAMinigameFileGivesItsLine) {
  const std::string memory = "States/MemoryGame.xml";
  const std::string common = "MinigameCommon/MinigameCommon.xml";
  // The lines are a list here, since one edit in the shared file shows up in each minigame that
  // includes it.
  struct Row {
    std::string file;
    const char* from;
    const char* to;
    std::vector<std::string> lines;
  };
  // Without the UIInclude, or with an Include that names no file, the shared layers are not
  // gathered and both are reported; the skip button gives no third line, as it is looked for in a
  // layer that exists. Renaming the button in the shared file gives five lines, one for each
  // minigame. The number rows show the limits: "10s" has a rest after its digits, "5.5" is no
  // whole number, and "2." lacks digits after its point.
  const Row rows[] = {
      {memory,
       "<UIInclude id=\"MinigameCommon\"/>",
       "",
       {"States/MemoryGame.xml: MinigameCommonLayer: no such layer (the shared minigame layers)",
        "States/MemoryGame.xml: MinigameHudLayer: no such layer (the shared minigame layers)"}},
      {memory,
       "<Include file=\"MinigameCommon/MinigameCommon.xml\"/>",
       "<Include file=\"Minigame/Common.xml\"/>",
       {"States/MemoryGame.xml: Include \"Minigame/Common.xml\": names no file",
        "States/MemoryGame.xml: MinigameCommonLayer: no such layer (the shared minigame layers)",
        "States/MemoryGame.xml: MinigameHudLayer: no such layer (the shared minigame layers)"}},
      {common,
       "id=\"SKIP_BTN\"",
       "id=\"SKIP\"",
       {"States/PuzzleGame.xml: SKIP_BTN: not in the layer \"MinigameHudLayer\"",
        "States/DifferenceGame.xml: SKIP_BTN: not in the layer \"MinigameHudLayer\"",
        "States/MemoryGame.xml: SKIP_BTN: not in the layer \"MinigameHudLayer\"",
        "States/ThoughtLiberationGame.xml: SKIP_BTN: not in the layer \"MinigameHudLayer\"",
        "States/WordSearchGame.xml: SKIP_BTN: not in the layer \"MinigameHudLayer\""}},
      {memory,
       "\"show_interval\" value=\"10\"",
       "\"show_interval\" value=\"10s\"",
       {"States/MemoryGame.xml: show_interval: \"10s\" is not a whole number"}},
      {memory,
       "\"red_start\" value=\"30\"",
       "\"red_start\" value=\"\"",
       {"States/MemoryGame.xml: red_start: \"\" is not a whole number"}},
      {memory,
       "\"red_interval\" value=\"5\"",
       "\"red_interval\" value=\"5.5\"",
       {"States/MemoryGame.xml: red_interval: \"5.5\" is not a whole number"}},
      {memory,
       "\"time_delay\" value=\"2\"",
       "\"time_delay\" value=\"2.\"",
       {"States/MemoryGame.xml: time_delay: \"2.\" is not a number"}},
      {memory,
       "<Variable name=\"CardMatchPairAmount\" value=\"250\"/>",
       "<Variable name=\"CardMatchPairAmount\" value=\"250\"/><Variable name=\"CardMatchPairAmount\" "
       "value=\"9\"/>"
       "<Variable value=\"1\"/>",
       {"States/MemoryGame.xml: Variable \"CardMatchPairAmount\": repeated (the first value counts)",
        "States/MemoryGame.xml: Variable: has no name"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.to);
    fresh();
    edit(row.file, row.from, row.to);
    EXPECT_EQ(lint(), row.lines);
  }
  // Negative whole numbers and decimals are numbers.
  fresh();
  // A sign is allowed in both kinds of setting, a fraction in time_delay alone. Both edits can
  // share a copy because no line is expected from either.
  edit(memory, "\"red_interval\" value=\"5\"", "\"red_interval\" value=\"-1\"");
  edit(memory, "\"time_delay\" value=\"2\"", "\"time_delay\" value=\"-2.25\"");
  EXPECT_EQ(lint(), std::vector<std::string>{});
  // Many lines follow from the lost folder, as the minigames' includes fail too. The test looks at
  // the first alone, which comes from the package check that runs before the others.
  fs::remove_all(m_copy / "MinigameCommon");
  const std::vector<std::string> faults = lint();
  // Stops the test here on an empty list, for which front() would be undefined.
  ASSERT_FALSE(faults.empty());
  EXPECT_EQ(faults.front(), "MinigameCommon: package: folder missing");
}

// Calls lintFormat directly with no data folder, as it needs just a format and the number of
// integers passed.
TEST(DataLintFormatTest, FormatsTakeIntegersOnlyAndNoMoreThanPassed) {
  struct Row {
    const char* format;
    int arguments;
    const char* line;  // "" when clean
  };
  // "%02d%% done %u" counts as two conversions, for "%%" prints a percent sign and takes no
  // argument. In "%5.1f" width and precision are skipped and the "f" is refused. "cut %" ends
  // where the conversion letter should stand.
  const Row rows[] = {
      {"Sound/Turn_Page%d.wav", 1, ""},
      {"%02d%% done %u", 2, ""},
      {"plain", 0, ""},
      {"Sound/%s.wav", 1, "GameDataNames.h: Sound/%s.wav: a conversion other than an integer one"},
      {"%d/%d", 1, "GameDataNames.h: %d/%d: 2 conversions for 1 arguments"},
      {"%5.1f", 1, "GameDataNames.h: %5.1f: a conversion other than an integer one"},
      {"cut %", 0, "GameDataNames.h: cut %: a conversion other than an integer one"},
      {"%n", 1, "GameDataNames.h: %n: a conversion other than an integer one"},
  };
  for (const Row& row : rows) {
    std::vector<std::string> faults;
    lintFormat(row.format, row.arguments, faults);
    EXPECT_EQ(faults, *row.line ? std::vector<std::string>{row.line} : std::vector<std::string>{})
        << row.format;
  }
}

}  // namespace
