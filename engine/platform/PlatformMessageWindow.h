// The program's message boxes and dialogs: the caption and text go to stderr
// and, where a display can be opened, a small window of our own shows them
// until a key is pressed, a button clicked, the window closed or the program
// asked to quit (SIGTERM, through SDL). Main thread.
#pragma once

namespace Platform {

// Shows caption and text in a small centred window and waits until it is
// dismissed. False at once when no display can be opened ($DISPLAY unset or
// unreachable).
bool showMessageWindow(const char* caption, const char* text);

// Makes every engine message box (Platform::messageBox) write to stderr and
// then show the window above. Tests replace the sink again (LogCapture), so
// no test ever waits on a window.
void installMessageWindowSink();

}  // namespace Platform
