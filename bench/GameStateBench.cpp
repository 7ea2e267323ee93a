// A 200-actor placeholder screen through the state stack beside the UI
// loader alone on the same parsed file: GameStatePushFramePop queues the
// state with the game manager and runs kernel frames until it is pushed,
// loaded (its XML loaded into its UI manager, its layers set up), updated
// once and popped and deleted; UILoadSameFile makes a UI manager, loads the
// same "UIManager" element into it and deletes it. The state saves the
// settings twice on its way out (leaving, then deleted); ProfileSaveTwice
// times those two saves alone (to memory where the system has it). Goal:
// GameStatePushFramePop at most 1.2x UILoadSameFile, the saves included.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "ClassHash.h"
#include "DataWiring.h"
#include "EventManager.h"
#include "FileRoots.h"
#include "GameManager.h"
#include "GameUIManager.h"
#include "Memory.h"
#include "ProfileStore.h"
#include "ResourceManager.h"
#include "ResourceRegistration.h"
#include "State.h"
#include "StateManager.h"
#include "UIClassRegistration.h"
#include "UILoader.h"
#include "UIManager.h"
#include "UIWiring.h"
#include "XmlResource.h"

namespace {

std::string generated() {
  std::string s =
      "<KIV><UIManager id=\"MainGame\"><UIStyle id=\"string_table\">"
      "<UIAttribute name=\"t\" value=\"%d\"/></UIStyle>";
  for (int l = 0; l < 2; ++l) {
    s += l == 0 ? "<UILayer id=\"GameLayer\">" : "<UILayer id=\"CursorLayer\">";
    for (int a = 0; a < 100; ++a) {
      const std::string id = std::to_string(l * 100 + a);
      s += "<UIActor id=\"a" + id + "\" position=\"" + std::to_string(a % 10 * 90) + "," +
           std::to_string(a / 10 * 70) + "\" border=\"0,0,80,60\" text=\"label" + id +
           "\"><UIEventHandler event=\"stylusTap\"><UICommand command=\"pop\" param=\"1\"/>"
           "</UIEventHandler></UIActor>";
    }
    s += "</UILayer>";
  }
  return s + "</UIManager></KIV>";
}

class Bottom : public State {
 public:
  uint32_t getClassID() const override { return classNameHash("Bottom"); }
  void enter() override {}
  void exit(bool) override {}
  void resume() override {}
  void update(float) override {}
  void loadResources() override {}
  bool isLoading() override { return false; }
};

FileRoot* g_root = nullptr;
const FileRoot& root() { return *g_root; }

XmlResource* setUp() {
  static XmlResource* file = [] {
    // The saves go to memory where the system has it, so that the disk's
    // flushes do not drown the rest.
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    const std::string folder = (base / "kiv-state-bench").string() + "/";
    std::filesystem::create_directories(folder);
    wireData();
    // After the data wiring, which installs the resource manager's roots.
    g_root = new FileRoot(KivWString(folder.c_str()));
    setFileRoots({root, root, root});
    registerDataResources();
    registerXmlAndJsonResources();
    XmlResource::setRootTag(KivWString("KIV"));
    wireUI();
    registerUIClasses();
    const std::string text = generated();
    void* bytes = Memory::allocate(text.size() + 1, Memory::HEAP_CURRENT, 4);
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    auto* xml = dynamic_cast<XmlResource*>(ResourceManager::getInstance()->assignData(
        KivWString("States/MainGame.xml"), bytes, static_cast<uint32_t>(text.size())));
    ProfileStore::getInstance();
    StateManager::getInstance()->pushState(new Bottom);
    EventManager::getInstance()->addTask(GameManager::getInstance());
    EventManager::getInstance()->update(16);
    GameUIManager::setHoldBack(-1);
    return xml;
  }();
  return file;
}

void GameStatePushFramePop(benchmark::State& state) {
  setUp();
  EventManager* kernel = EventManager::getInstance();
  StateManager* stack = StateManager::getInstance();
  GameManager* games = GameManager::getInstance();
  for (auto _ : state) {
    games->pushState(classNameHash("MainGame"), KivWString("other"), KivWString());
    kernel->update(16);  // handed to the stack
    kernel->update(16);  // loaded, entered
    kernel->update(16);  // its first frame
    games->popStates(1);
    kernel->update(16);  // the pop handed over
    kernel->update(16);  // popped and deleted
    if (stack->getStateCount() != 1) state.SkipWithError("the stack did not come back to one state");
  }
}
BENCHMARK(GameStatePushFramePop)->Unit(benchmark::kMicrosecond);

void ProfileSaveTwice(benchmark::State& state) {
  setUp();
  ProfileStore* store = ProfileStore::getInstance();
  for (auto _ : state) {
    store->saveProfile();
    store->saveProfile();
  }
}
BENCHMARK(ProfileSaveTwice)->Unit(benchmark::kMicrosecond);

void UILoadSameFile(benchmark::State& state) {
  XmlResource* file = setUp();
  TiXmlElement* element = file->findElement(KivWString("UIManager"), KivWString(""));
  for (auto _ : state) {
    auto* manager = new GameUIManager;
    UILoader::loadUIManager(file, element, manager);
    benchmark::DoNotOptimize(manager->getLayers().count());
    delete manager;
  }
}
BENCHMARK(UILoadSameFile)->Unit(benchmark::kMicrosecond);

}  // namespace
