// The UI layer's part of the start-up wiring: the UI file loader as the UI
// manager's layer loader, and the UI class registration inside the graphics
// registrations. The shell's start-up wiring calls it after the graphics
// layer's; tests of the UI layer call the same function. Main thread.
#pragma once

void wireUI();
