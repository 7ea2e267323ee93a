// The game layer's seams, installed by the program after the engine's
// (wireEngine): the settings store's window-mode writer, which hands the
// "windowmode" file to the application shell after every save, and the
// shell requests of the game framework (quit, the window mode wanted, the
// system cursor, the display gamma) and the game flow's host over the game
// manager. Tests and tools leave it out. Calling
// it again installs the same seams. Main thread only.
#pragma once

void wireGame();
