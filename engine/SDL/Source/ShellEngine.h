// The engine as the application shell drives it: start-up registrations, the
// kernel's frame, the root state, input queues, the music pause, the rebuild
// of GL objects after a new context and the shut-down. One table of entry
// points so that the shell's own tests can record the order of calls; the
// default table calls the engine's managers. Main thread.
#pragma once
#include <cstdint>

struct KeyEvent;
struct StylusEvent;
class State;

struct ShellEngine {
  // Core classes, the main thread's id, the resource types (data, XML and
  // JSON, graphics, audio), the network statics, then the graphics manager
  // (the first task) and the audio manager (the second).
  void (*startUp)();
  // The shut-down sequence: the audio resource and manager, the network
  // statics, the graphics resources, the engine's tasks (graphics last) and
  // kernel, the resource manager, the performance records.
  void (*shutDown)();
  // Stops the audio threads only: for exit roads that skip the shut-down.
  void (*stopAudio)();

  // One kernel update with the step in milliseconds.
  void (*updateKernel)(uint32_t stepMs);
  // Whether the state manager has a current state.
  bool (*hasCurrentState)();
  // A new root state from the root-state factory, pushed when not null and
  // no transition is pending.
  void (*pushRootState)();

  void (*queueKeyEvent)(const KeyEvent& event);
  void (*queueStylusEvent)(const StylusEvent& event);
  // Pauses (true) or resumes the music streamer.
  void (*pauseMusic)(bool pause);

  // The rebuild after a new EGL context, called in this order by the shell:
  // screen size to the graphics manager (also at start-up), the registered
  // context objects (image textures, texture fonts, render targets, text
  // layouts, shaders: GxContextObject::rebuildAll); then pauseMusic(false).
  void (*setScreenSize)(uint16_t width, uint16_t height);
  void (*rebuildContextObjects)();

  // Start-up after the roots: data, save and cache roots to the resource
  // manager; mounting "default.efs" from the data root (false when it fails);
  // the "DefaultShaders" group and the shader "Default".
  void (*setRoots)(const char* data, bool hasData, const char* save, const char* cache);
  bool (*mountArchive)(const char* path);
  void (*loadDefaultShaders)();
};

// The table in use (never null entries).
const ShellEngine& shellEngine();
// The engine's own table.
const ShellEngine& defaultShellEngine();
// Installs a table (tests); returns the previous one. Null entries of the
// given table are filled from the default table.
ShellEngine setShellEngine(const ShellEngine& engine);

// The game's createRootState: a new root state, or null. The program's
// wiring (wireEngine) installs it; until then no root state is made. Returns
// the previous one.
using RootStateFactory = State* (*)();
RootStateFactory setRootStateFactory(RootStateFactory factory);
