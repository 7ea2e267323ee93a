/*
 * Binds the application shell to the engine's managers through a replaceable table of function
 * pointers. The shell calls through shellEngine(), which gives the table in use; it starts as a
 * copy of kDefault, whose entries are the small functions below. setShellEngine swaps the table
 * and setRootStateFactory swaps the source of root states, and both hand back the previous value
 * so that a caller can restore it. The table and the factory are plain globals without locking.
 */
#include "ShellEngine.h"

#include "AudioManager.h"
#include "AudioMusicStreamer.h"
#include "AudioOutput.h"
#include "EFS.h"
#include "EngineShutdown.h"
#include "FactoryManager.h"
#include "GraphicsManager.h"
#include "GraphicsRegistration.h"
#include "GxContextObject.h"
#include "InputEvent.h"
#include "Kernel.h"
#include "KeyboardManager.h"
#include "KivWString.h"
#include "NetworkManagerStatics.h"
#include "PerfMonitor.h"
#include "ResourceManager.h"
#include "ResourceRegistration.h"
#include "SDLInputTranslation.h"
#include "State.h"
#include "StateManager.h"
#include "StylusManager.h"

namespace {

// While this is null, pushRootState does nothing.
RootStateFactory g_rootFactory = nullptr;

// Runs before mountArchive, since the XML and JSON registrations derive the key that mounting
// needs. The two getInstance calls at the end are made for their effect on the task order, so they
// must not be swapped.
void startEngine() {
  registerCoreClasses();
  Kernel::setMainThread();
  registerDataResources();
  registerXmlAndJsonResources();
  registerGraphicsResources();
  registerAudioResource();
  registerNetworkManagerStatics();
  // The graphics manager is the first task, the audio manager the second.
  GraphicsManager::getInstance();
  AudioManager::getInstance();
}

// Audio is taken down first, while the kernel and the resource manager still exist; shutdownEngine
// ends the tasks and the kernel before the resource manager goes.
void stopEngine() {
  unregisterAudioResource();
  AudioManager::shutdown();
  NetworkManagerStatics::deleteInstance();
  unregisterGraphicsResources();
  shutdownEngine();
  ResourceManager::shutdown();
  PerfMonitor::deleteInstance();
}

void stopAudioThreads() { Platform::AudioOutput::closeAll(); }

void updateKernel(uint32_t stepMs) { Kernel::getInstance()->update(stepMs); }

bool hasCurrentState() {
  // Looks only for an existing manager, so asking does not create one; no manager counts as no
  // current state.
  const StateManager* states = StateManager::existingInstance();
  return states && states->getCurrentState();
}

void pushRootState() {
  StateManager* states = StateManager::getInstance();
  // A root state still loading is not current yet: a second one would be a
  // double push.
  if (states->isTransitionPending() || !g_rootFactory) return;
  // The factory runs only after the checks above, so no state is made that could not be pushed. A
  // null result pushes nothing.
  if (State* root = g_rootFactory()) states->pushState(root);
}

void queueKey(const KeyEvent& event) { KeyboardManager::getInstance()->queueKeyEvent(event); }
void queueStylus(const StylusEvent& event) { StylusManager::getInstance()->queueStylusEvent(event); }
void pauseMusicStreamer(bool pause) { AudioMusicStreamer::getInstance()->pauseAll(pause); }

void screenSize(uint16_t width, uint16_t height) {
  // Without a graphics manager the size is dropped, not kept for later, so the shell has to send
  // it again once there is one.
  if (GraphicsManager* graphics = GraphicsManager::existingInstance()) {
    graphics->setWindowWidth(width);
    graphics->setWindowHeight(height);
  }
}

void rebuildContextObjects() { GxContextObject::rebuildAll(); }
void loadDefaultShaders() { GraphicsManager::getInstance()->loadDefaultShaders(); }

void setRoots(const char* data, bool hasData, const char* save, const char* cache) {
  ResourceManager* resources = ResourceManager::getInstance();
  // Without a data root the manager's data path is left as it was and the data argument is not
  // read; the save and cache paths are set in either case.
  if (hasData) resources->setDataPath(KivWString(data));
  resources->setSavePath(KivWString(save));
  resources->setCachePath(KivWString(cache));
}

// The archive key was derived by the XML and JSON registrations.
bool mountArchive(const char* path) { return EFS::mount(KivWString(path)); }

// The entries are matched by position, so they must follow the member order of ShellEngine.
// Several share the type void (*)(), and swapping two of those would still compile.
const ShellEngine kDefault{
    &startEngine,            // startUp
    &stopEngine,             // shutDown
    &stopAudioThreads,       // stopAudio
    &updateKernel,           // updateKernel
    &hasCurrentState,        // hasCurrentState
    &pushRootState,          // pushRootState
    &queueKey,               // queueKeyEvent
    &queueStylus,            // queueStylusEvent
    &pauseMusicStreamer,     // pauseMusic
    &screenSize,             // setScreenSize
    &rebuildContextObjects,  // rebuildContextObjects
    &setRoots,               // setRoots
    &mountArchive,           // mountArchive
    &loadDefaultShaders,     // loadDefaultShaders
};

ShellEngine g_engine = kDefault;

// A template because the slots have different function pointer types; a slot that is already set
// is left alone.
template <class Fn>
void fill(Fn& slot, Fn fallback) {
  if (!slot) slot = fallback;
}

}  // namespace

// The reference is to the live table, so one that is held sees a later setShellEngine.
const ShellEngine& shellEngine() { return g_engine; }
const ShellEngine& defaultShellEngine() { return kDefault; }

RootStateFactory setRootStateFactory(RootStateFactory factory) {
  const RootStateFactory previous = g_rootFactory;
  g_rootFactory = factory;
  return previous;
}

// Gaps are filled from kDefault and not from the table in use, so replacements do not add up: a
// table with only updateKernel set brings the other 13 entries back to the defaults, and an empty
// one restores them all. A new member of ShellEngine needs its own fill line here, or a null could
// reach the shell.
ShellEngine setShellEngine(const ShellEngine& engine) {
  const ShellEngine previous = g_engine;
  ShellEngine e = engine;
  fill(e.startUp, kDefault.startUp);
  fill(e.shutDown, kDefault.shutDown);
  fill(e.stopAudio, kDefault.stopAudio);
  fill(e.updateKernel, kDefault.updateKernel);
  fill(e.hasCurrentState, kDefault.hasCurrentState);
  fill(e.pushRootState, kDefault.pushRootState);
  fill(e.queueKeyEvent, kDefault.queueKeyEvent);
  fill(e.queueStylusEvent, kDefault.queueStylusEvent);
  fill(e.pauseMusic, kDefault.pauseMusic);
  fill(e.setScreenSize, kDefault.setScreenSize);
  fill(e.rebuildContextObjects, kDefault.rebuildContextObjects);
  fill(e.setRoots, kDefault.setRoots);
  fill(e.mountArchive, kDefault.mountArchive);
  fill(e.loadDefaultShaders, kDefault.loadDefaultShaders);
  g_engine = e;
  return previous;
}
