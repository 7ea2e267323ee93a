// The graphics layer's part of the start-up wiring: the resource code's
// graphics registrations (registerGraphicsClasses and its undoing), its
// frame-during-load hook and its image hooks (a loaded image's texture is
// named and pointed back at its resource; pixels read again after a lost
// context go into that texture), the graphics manager's texture look-up for
// image resources, the kernel's last task (the graphics manager) and the
// assertion screen's blue frame. The frame hooks do nothing while there is
// no graphics manager. The shell's start-up wiring calls it after the audio
// layer's; tests and benchmarks of the graphics layer call the same
// function. Main thread.
#pragma once

void wireGraphics();
