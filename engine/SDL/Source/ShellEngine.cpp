#include "ShellEngine.h"

#include <GLES2/gl2.h>

#include <cstdio>

#include "AudioMusicStreamer.h"
#include "AudioOutput.h"
#include "GxPresenter.h"
#include "InputEvent.h"

namespace {

void noOp() {}
void noStep(uint32_t) {}
void noKey(const KeyEvent&) {}
void noStylus(const StylusEvent&) {}
void noSize(uint16_t, uint16_t) {}
void noRoots(const char*, bool, const char*, const char*) {}

void pauseMusicStreamer(bool pause) { AudioMusicStreamer::getInstance()->pauseAll(pause); }
void stopAudioThreads() { Platform::AudioOutput::closeAll(); }

// Until the state manager runs, one root state is taken as current once made.
bool g_rootMade = false;
bool rootMade() { return g_rootMade; }
void makeRoot() { g_rootMade = true; }

bool archiveReadable(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

void blueScreen(const char*, const char*, int) {
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  presenter().swapBuffers();
}

const ShellEngine kDefault{
    &noOp,          // startUp
    &noOp,          // shutDown
    &stopAudioThreads,  // stopAudio
    &noStep,        // updateKernel
    &rootMade,      // hasCurrentState
    &makeRoot,      // pushRootState
    &noKey,         // queueKeyEvent
    &noStylus,      // queueStylusEvent
    &pauseMusicStreamer,  // pauseMusic
    &noSize,        // setScreenSize
    &noOp,          // recreateImageTextures
    &noOp,          // recreateTextureFonts
    &noOp,          // recreateRenderTargets
    &noOp,          // refreshTextLayouts
    &noOp,          // rebuildShaders
    &noRoots,       // setRoots
    &archiveReadable,  // mountArchive
    &noOp,          // loadDefaultShaders
    &blueScreen,    // drawAssertionScreen
};

ShellEngine g_engine = kDefault;

template <class Fn>
void fill(Fn& slot, Fn fallback) {
  if (!slot) slot = fallback;
}

}  // namespace

const ShellEngine& shellEngine() { return g_engine; }
const ShellEngine& defaultShellEngine() { return kDefault; }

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
  fill(e.recreateImageTextures, kDefault.recreateImageTextures);
  fill(e.recreateTextureFonts, kDefault.recreateTextureFonts);
  fill(e.recreateRenderTargets, kDefault.recreateRenderTargets);
  fill(e.refreshTextLayouts, kDefault.refreshTextLayouts);
  fill(e.rebuildShaders, kDefault.rebuildShaders);
  fill(e.setRoots, kDefault.setRoots);
  fill(e.mountArchive, kDefault.mountArchive);
  fill(e.loadDefaultShaders, kDefault.loadDefaultShaders);
  fill(e.drawAssertionScreen, kDefault.drawAssertionScreen);
  g_engine = e;
  return previous;
}
