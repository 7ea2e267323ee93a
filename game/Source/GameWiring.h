// The game layer's seams, installed by the program after the engine's
// (wireEngine): the settings store's window-mode writer, which hands the
// "windowmode" file to the application shell after every save. Tests and
// tools leave it out, so their saves write the settings file alone. Calling
// it again installs the same seams. Main thread only.
#pragma once

void wireGame();
