// The desktop's gamma ramp as the shell keeps it: saved once at start-up,
// changed by the brightness setting, put back at exit. Main thread.
#pragma once
#include "PlatformGamma.h"

class DesktopGamma {
 public:
  // Reads the current ramp; remembers whether that worked.
  bool save();
  bool isSaved() const { return m_saved; }
  // Applies the saved ramp raised to 2^-value (0 gives it back, positive
  // brightens). Does nothing and returns false when no ramp was saved: a ramp
  // computed from zeros would black the screen out.
  bool set(float value);
  // Puts the saved ramp back; nothing when none was saved.
  bool restore();

 private:
  Platform::GammaTable m_ramp{};
  bool m_saved = false;
};
