// UI command and event scripts from outside bytes, run on a game state on
// the state stack whose screen has tooltips, the popup "OptionsLayer", a
// slider and the animations "fadeInTooltip", "fadeIn", "fadeOut" and
// "wobble"; the state is a minigame, with the minigame layers, a skip
// button, timer settings and variables. The input is lines of fields split
// at '|':
//   c|name|param|target   the command to the state's onCommand
//   e|name|target         the event to its onUIEvent
//   k|code                a key press of the "GameLayer" (key code)
//   m|x|y                 a pointer move;   t|x|y  updateTooltips
//   p|layer               showPopup;        a|layer|anim  animateLayer
//   r s h o b l           removePopup, showTooltipAtPointer, hideTooltip,
//                         playOutAnimations, enableMenuButtons,
//                         showLoadingChapterTitle
//   u                     one frame of the state (the skip delay counts)
//   w                     awardPoints;  g|seconds  updateSkipButton
// A field "#n" stands for the n-th word of the vocabulary below (names,
// ids), so short inputs reach every word. Assertions that data can reach
// are counted by the recording reporter and the run goes on; everything the
// run allocated is gone again afterwards.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "AudioManager.h"
#include "EventManager.h"
#include "FileRoots.h"
#include "GameManager.h"
#include "GameUIManager.h"
#include "KivAssert.h"
#include "Memory.h"
#include "PlaceholderStates.h"
#include "ProfileStore.h"
#include "ResourceManager.h"
#include "StateManager.h"
#include "TooltipState.h"
#include "UIClassRegistration.h"
#include "UICommand.h"
#include "UIManager.h"
#include "UINames.h"
#include "UIWiring.h"
#include "XmlResource.h"
#include "support/FuzzWriters.h"
#include "support/UIFuzzSetup.h"
#include "support/ScratchFolder.h"
#include "support/UITextFuzzSetup.h"
#include "support/XmlFuzzSetup.h"

namespace {

const char* kScreen = R"(<KIV><UIManager id="Journal">
  <UIStyle id="global_properties"><UIAttribute name="show_interval" value="10"/>
    <UIAttribute name="time_delay" value="1.5"/></UIStyle>
  <UIStyle id="off"><UIAttribute name="enabled" value="false"/></UIStyle>
  <UIStyle id="on"><UIAttribute name="enabled" value="true"/></UIStyle>
  <GxAnim2DAttribute>
    <Animation id="fadeInTooltip" maxFrame="4">
      <KeyFrames key="0" color="255,255,255" colorMask="0,0,0,0"/>
      <KeyFrames key="4" color="255,255,255" colorMask="0,0,0,255"/>
    </Animation>
    <Animation id="fadeIn" maxFrame="4">
      <KeyFrames key="0" color="255,255,255" colorMask="0,0,0,0"/>
      <KeyFrames key="4" color="255,255,255" colorMask="0,0,0,255"/>
      <AnimEvent id="in" type="event" frames="3" params="removePopup"/>
    </Animation>
    <Animation id="fadeOut" maxFrame="4">
      <KeyFrames key="0" color="255,255,255" colorMask="0,0,0,255"/>
      <KeyFrames key="4" color="255,255,255" colorMask="0,0,0,0"/>
    </Animation>
    <Animation id="wobble" maxFrame="4">
      <KeyFrames key="0" position="0,0"/>
      <KeyFrames key="4" position="5,5"/>
    </Animation>
  </GxAnim2DAttribute>
  <UILayer id="GameLayer">
    <UIActor id="first" border="0,0,100,100" tooltip="$First" outAnim="wobble"/>
    <UIActor id="param" border="0,0,100,100" position="50,0" tooltip="${tip}"/>
    <UIActor id="off" border="0,0,100,100" position="200,0" enabled="false" disabled-tooltip="$Off"/>
    <UIActor id="slider" border="0,0,20,20" position="100,200" bounds="100,200,300,0" target="Journal">
      <UIEventHandler event="stylusDown"><UICommand command="startDragSlider" param="slider"/></UIEventHandler>
    </UIActor>
    <UIActor id="knob" border="0,0,20,20" position="400,400" bounds="400,400,0,200" target="Journal"/>
    <UIActor id="short" border="0,0,20,20" position="100,400" bounds="1,2,3" target="Journal"/>
  </UILayer>
  <UILayer id="CursorLayer">
    <UIActor id="Cursor" border="0,0,8,8"/>
    <UIActor id="tooltip" class="UIActorText" text=""/>
  </UILayer>
  <UILayer id="LoadingLayer">
    <UIActor id="loadingChapterGroupDesc" class="UIActorText" text="$Loading"/>
  </UILayer>
  <UILayer id="MinigameCommonLayer"><UIActor id="frame" border="0,0,1024,768"/></UILayer>
  <UILayer id="MinigameHudLayer">
    <UIActor id="SKIP_BTN" border="0,0,100,40" position="900,700">
      <UIEventHandler event="disableEvent"><UICommand command="setStyle" param="off"/></UIEventHandler>
      <UIEventHandler event="enableEvent"><UICommand command="setStyle" param="on"/></UIEventHandler>
      <UIEventHandler event="stylusTap"><UICommand command="MinigameSkip"/></UIEventHandler>
    </UIActor>
    <UIActor id="SKIP_BTN_text" border="0,0,100,40" position="900,700">
      <UIEventHandler event="enableEvent"><UICommand command="MinigameMenu"/></UIEventHandler>
    </UIActor>
  </UILayer>
  <UILayer id="HudLayer"><UIActor id="score" border="0,0,10,10"/></UILayer>
  <UILayer id="OptionsLayer">
    <UIActor id="ok" border="0,0,10,10" donotenable="true"/>
    <UIActor id="still" donotanimate="true"/>
  </UILayer>
</UIManager>
<Journal><Variable name="points" value="25"/><Variable name="points" value="1"/><Variable/></Journal></KIV>)";

const char* const kWords[] = {
    "playSound",
    "stopSound",
    "playMusic",
    "stopMusic",
    "push",
    "pop",
    "show",
    "refresh",
    "reload",
    "setParam",
    "quitGame",
    "setKeyValue",
    "removeLayer",
    "insertLayer",
    "enableLayer",
    "disableLayer",
    "setProfileData",
    "setAnim",
    "startDragSlider",
    "endDragSlider",
    "dragSlider",
    "debug",
    "fadeOutPopup",
    "removePopup",
    "buttonPress",
    "command=",
    "GameLayer",
    "CursorLayer",
    "OptionsLayer",
    "LoadingLayer",
    "slider",
    "knob",
    "short",
    "first",
    "tooltip",
    "fadeIn",
    "fadeOut",
    "wobble",
    "Journal",
    "MainMenu",
    "tip=${tip}",
    "flag=true",
    "States/ExitScreen.xml",
    "MinigameSkip",
    "MinigameMenu",
    "MinigameHudLayer",
    "MinigameCommonLayer",
    "SKIP_BTN",
    "enableEvent",
    "disableEvent",
};

unsigned g_kept = 0;
void countAssertion(const char*, const char*, int) { ++g_kept; }

// The screen under test: a placeholder minigame on the file of "Journal",
// under that class id.
class ScriptedState : public PlaceholderMiniGame {
 public:
  ScriptedState() : PlaceholderMiniGame("Journal") { setClassID(KivWString("Journal").hash()); }
};

// The bottom of the stack, so that the state under test is popped from
// above something.
class Floor : public State {
 public:
  void enter() override {}
  void exit(bool) override {}
  void resume() override {}
  void update(float) override {}
  void loadResources() override {}
  bool isLoading() override { return false; }
};

void setUp() {
  setUpScreenFuzzing();
  setAssertReporter(&countAssertion);
  ResourceManager::getInstance()->loadPackage(KivWString("Warm"));
  AudioManager::getInstance()->playSound(KivWString("Sound/none.wav"), 0, 0);
  AudioManager::getInstance()->playMusic(KivWString("Music/none.ogg"), 0, 0);
  const size_t size = std::strlen(kScreen);
  void* bytes = Memory::allocate(size + 1, Memory::HEAP_CURRENT, 4);
  std::memcpy(bytes, kScreen, size + 1);
  ResourceManager::getInstance()->assignData(KivWString("States/Journal.xml"), bytes,
                                             static_cast<uint32_t>(size));
  StateManager* states = StateManager::getInstance();
  states->pushState(new Floor);
  states->update(16);
  GameManager::getInstance();
  GameUIManager::setHoldBack(-1);
}

std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (out.size() < 4) {
    const size_t bar = line.find('|', start);
    out.push_back(line.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return out;
}

std::string word(const std::vector<std::string_view>& f, size_t i) {
  if (i >= f.size()) return std::string();
  const std::string_view text = f[i];
  if (text.size() > 1 && text[0] == '#') {
    const unsigned long n = std::strtoul(std::string(text.substr(1)).c_str(), nullptr, 10);
    return kWords[n % (sizeof kWords / sizeof kWords[0])];
  }
  return std::string(text);
}

int number(const std::vector<std::string_view>& f, size_t i) {
  return i < f.size() ? std::atoi(std::string(f[i]).c_str()) : 0;
}

uint16_t coordinate(const std::vector<std::string_view>& f, size_t i) {
  return static_cast<uint16_t>(number(f, i) & 0x7FF);
}

void runLine(ScriptedState& state, std::string_view line) {
  const std::vector<std::string_view> f = fields(line);
  if (f.empty() || f[0].empty()) return;
  switch (f[0][0]) {
    case 'c': {
      UICommand command;
      command.setCommand(KivWString(word(f, 1)));
      const std::string param = word(f, 2);
      command.setParam(f.size() > 2 ? param.c_str() : nullptr);
      command.setTarget(KivWString(word(f, 3)));
      state.onCommand(command);
      break;
    }
    case 'e': {
      KivUIEvent::UIEvent event;
      event.event = KivWString(word(f, 1));
      event.target = KivWString(word(f, 2));
      state.onUIEvent(event);
      break;
    }
    case 'k': {
      PCInputEvent record;
      record.setType(PCInputEvent::TYPE_KEY_DOWN);
      record.setCode(static_cast<unsigned>(number(f, 1)));
      KivUIEvent::UIEvent event;
      event.event = KivWString("buttonPress");
      event.target = KivWString("GameLayer");
      event.param = &record;
      state.onUIEvent(event);
      break;
    }
    case 'm':
      state.onStylusMove(
          StylusEvent(BUTTON_LEFT, StylusEvent::KIND_MOVE, coordinate(f, 1), coordinate(f, 2)));
      break;
    case 't':
      state.updateTooltips(number(f, 1), number(f, 2));
      break;
    case 'p':
      state.showPopup(KivWString(word(f, 1)));
      break;
    case 'a':
      if (state.getUIManager())
        state.animateLayer(state.getUIManager()->findLayerPtr(KivWString(word(f, 1))),
                           KivWString(word(f, 2)));
      break;
    case 'r':
      state.removePopup();
      break;
    case 's':
      state.showTooltipAtPointer();
      break;
    case 'h':
      state.hideTooltip();
      break;
    case 'o':
      state.playOutAnimations();
      break;
    case 'b':
      state.enableMenuButtons();
      break;
    case 'l':
      state.showLoadingChapterTitle();
      break;
    case 'u':
      state.update(0.05f);
      break;
    case 'w':
      state.awardPoints();
      break;
    case 'g':
      state.updateSkipButton(static_cast<float>(number(f, 1)));
      break;
    default:
      break;
  }
}

void run(const uint8_t* data, size_t size) {
  StateManager* states = StateManager::getInstance();
  auto* state = new ScriptedState;
  states->pushState(state);
  states->update(16);
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  for (unsigned lines = 0; start <= script.size() && lines < 512; ++lines) {
    const size_t end = std::min(script.find('\n', start), script.size());
    runLine(*state, script.substr(start, end - start));
    start = end + 1;
  }
  states->popState(true);
  states->update(16);
  // What the commands queued or stored goes with the game manager and the
  // settings store; the shared tooltip state starts afresh.
  GameManager::deleteInstance();
  GameManager::getInstance();
  ProfileStore::deleteInstance();
  TooltipState::get() = TooltipState();
  clearAssertState();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    setUp();
    // What a first screen makes once for the process (text and audio
    // singletons, the settings file) before anything is counted.
    static const char warm[] = "t|60|10\nu\nc|playSound|none\ne|warm\n";
    // Twice: the document pools of a build without ASan keep one chunk
    // each for the process once a document has come and gone, and that
    // first happens while the first pass's screen is torn down.
    for (int pass = 0; pass < 2; ++pass) run(reinterpret_cast<const uint8_t*>(warm), sizeof warm - 1);
    EventManager::getInstance()->update(0);
    return true;
  }();
  (void)ready;
  if (size > (1u << 16)) return 0;
  const uint32_t before = liveAllocations();
  run(data, size);
  EventManager::getInstance()->update(0);
  abortUnlessHeapBack(before, "UI script");
  return 0;
}
