// The one place where the program's seams are installed. wireEngine is the
// program's first call (before the shell is built) and installs, in the
// start-up order of the layers:
//   platform  the message-box sink that opens a window of its own;
//   data      wireData()     the file roots and the resource-level sink;
//   audio     wireAudio()    the stop-streams and audio shut-down hooks;
//   graphics  wireGraphics() the graphics registrations, the frame during a
//                            load, the kernel's last task, the blue screen;
//   UI        wireUI()       the UI file loader, the UI class registration;
//   shell     wireShell()    its presenter, the assertion wait, the input
//                            managers' shut-down hook, SDL's mouse query;
//   game      the root-state factory it is given.
// Each layer's function is its own and may be called alone (tests and
// benchmarks call the same ones); calling one again installs the same seams.
// Every hook does nothing while the object it reaches does not exist, so no
// constructor, getInstance or static initialiser installs anything. Every
// setter returns the previous value and takes null for its default. Main
// thread only.
#pragma once

#include "ShellEngine.h"

void wireShell();
// The engine's layers alone, data to shell: what wireEngine installs but the
// platform's message window and the game's root state (for the shell's tests).
void wireLayers();
void wireEngine(RootStateFactory rootStateFactory);
