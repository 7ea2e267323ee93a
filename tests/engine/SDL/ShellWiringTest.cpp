// The one wiring place: no singleton installs a seam on its own, the layers'
// wiring installs every one, and each hook does nothing while its object is
// missing.
#include "ShellWiring.h"

#include <gtest/gtest.h>

#include "AudioManager.h"
#include "AudioMusicStreamer.h"
#include "DataResource.h"
#include "EngineShutdown.h"
#include "EventManager.h"
#include "FileRoots.h"
#include "GraphicsManager.h"
#include "GraphicsRegistration.h"
#include "GxPresenter.h"
#include "Kernel.h"
#include "KivAssert.h"
#include "KivWString.h"
#include "ResourceManager.h"
#include "ResourceRegistration.h"
#include "SDLApp.h"
#include "SDLInputTranslation.h"
#include "State.h"
#include "StylusManager.h"
#include "UIClassRegistration.h"
#include "UILoader.h"
#include "UIManager.h"

namespace {

std::string text(const KivWString& s) { return KivWStringToChar(s).c_str(); }

// In the wired test the data path set here is what fileDataRoot() then returns as "data/"; wiring
// alone, without a ResourceManager, leaves that root empty.
void createManagers() {
  ResourceManager::getInstance()->setDataPath(KivWString("data/"));
  AudioManager::getInstance();
  GraphicsManager::getInstance();
  StylusManager::getInstance();
}

// Singletons live as long as the process, so a test that creates them must end here, or later
// cases that expect missing objects would find these.
void deleteManagers() {
  ResourceManager::deleteInstance();
  AudioManager::shutdown();
  EventManager::deleteInstance();  // the task list owns the graphics, audio and pointer managers
}

// Must run in a process where wireLayers() has not been called yet, since the seams are
// process-wide. The managers are created first because their construction is where a
// self-installed seam would come from.
TEST(ShellWiring, NoSingletonInstallsASeamOfItsOwn) {
  createManagers();
  EXPECT_EQ(text(fileDataRoot().path()), "");
  EXPECT_EQ(DataResource::getStopAudioHook(), nullptr);
  EXPECT_EQ(getRegistrationHooks().registerGraphics, nullptr);
  EXPECT_EQ(getRegistrationHooks().unregisterGraphics, nullptr);
  EXPECT_EQ(getRegistrationHooks().shutdownAudio, nullptr);
  EXPECT_EQ(ResourceManager::getGraphicsHooks().renderWhileLoading, nullptr);
  EXPECT_EQ(Kernel::lastTask(), nullptr);
  EXPECT_EQ(getAssertScreenHooks().drawAssertionScreen, nullptr);
  EXPECT_EQ(getAssertScreenHooks().waitForQuit, nullptr);
  // These setters return the previous value, so passing nullptr both reads the seam and empties
  // it.
  EXPECT_EQ(setInputManagersShutdownHook(nullptr), nullptr);
  EXPECT_EQ(setPresenter(nullptr), nullptr);
  EXPECT_EQ(setUIClassRegistration({}).registerClasses, nullptr);
  // Rules out UILoader's hook alone; whatever other loader may be set at this point is left open.
  EXPECT_NE(UIManager::setLayerLoader(nullptr), &UILoader::loadLayerHook);
  deleteManagers();
}

TEST(ShellWiring, TheLayersWiringInstallsEverySeam) {
  // Wiring comes before any manager exists, so the hooks have to look their objects up when called
  // instead of holding pointers.
  wireLayers();
  createManagers();
  EXPECT_EQ(text(fileDataRoot().path()), "data/");
  EXPECT_EQ(DataResource::getStopAudioHook(), &stopAudioStreamsReading);
  EXPECT_EQ(getRegistrationHooks().registerGraphics, &registerGraphicsClasses);
  EXPECT_EQ(getRegistrationHooks().unregisterGraphics, &unregisterGraphicsClasses);
  EXPECT_EQ(getRegistrationHooks().shutdownAudio, &AudioManager::shutdown);
  EXPECT_NE(ResourceManager::getGraphicsHooks().renderWhileLoading, nullptr);
  // Runs the wired hook: it finds the graphics manager although that was created after
  // wireLayers().
  EXPECT_EQ(Kernel::lastTask(), GraphicsManager::existingInstance());
  EXPECT_EQ(getAssertScreenHooks().drawAssertionScreen, &GraphicsManager::assertionScreenHook);
  EXPECT_EQ(getAssertScreenHooks().waitForQuit, &SDLApp::assertionWaitStep);
  EXPECT_NE(setInputManagersShutdownHook(nullptr), nullptr);
  EXPECT_EQ(StylusManager::setButtonDownQuery(nullptr), &isSdlMouseButtonDown);
  EXPECT_NE(setPresenter(nullptr), nullptr);
  // Takes the whole struct out in one call, because a second call would return the empty one just
  // put in.
  const UIClassRegistration ui = setUIClassRegistration({});
  EXPECT_EQ(ui.registerClasses, &registerUIClasses);
  EXPECT_EQ(ui.unregisterClasses, &unregisterUIClasses);
  EXPECT_EQ(UIManager::setLayerLoader(nullptr), &UILoader::loadLayerHook);
  deleteManagers();
}

TEST(ShellWiring, EveryHookAnswersNothingWhileItsObjectIsMissing) {
  wireLayers();
  EXPECT_EQ(text(fileDataRoot().path()), "");
  EXPECT_EQ(Kernel::lastTask(), nullptr);
  EXPECT_FALSE(SDLApp::assertionWaitStep());
  // Without a window: the default presenter's surface, nothing shown.
  presenter().swapBuffers();
  EXPECT_EQ(presenter().getSurfaceWidth(), 1024u);
  EXPECT_EQ(presenter().getSurfaceHeight(), 768u);
  GraphicsManager::assertionScreenHook("none", "file", 1);
  AudioManager::shutdown();
  const uint8_t bytes[4] = {};
  // The four bytes belong to no stream. With no audio manager left, the call just has to return.
  stopAudioStreamsReading(bytes, sizeof bytes);
}

// Serves by its address alone; the test compares the pointer and does not call it.
State* makeNoState() { return nullptr; }

TEST(ShellWiring, TheProgramsWiringAlsoTakesTheRootStateFactory) {
  wireEngine(&makeNoState);
  EXPECT_EQ(setRootStateFactory(nullptr), &makeNoState);
  EXPECT_EQ(Kernel::lastTask(), nullptr);
  // Shows that wireEngine() covers the layers' wiring too, as this test does not call wireLayers()
  // itself.
  EXPECT_EQ(getRegistrationHooks().registerGraphics, &registerGraphicsClasses);
}

}  // namespace
