// The graphics layer's part of the start-up wiring: the resource code's
// graphics registrations (registerGraphicsClasses and its undoing) and its
// frame-during-load hook, the kernel's last task (the graphics manager) and
// the assertion screen's blue frame. Every hook does nothing while there is
// no graphics manager. The shell's start-up wiring calls it after the audio
// layer's; tests and benchmarks of the graphics layer call the same
// function. Main thread.
#pragma once

void wireGraphics();
