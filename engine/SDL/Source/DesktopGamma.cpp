/*
 * Computes each brightness change from the one saved ramp, so repeated settings do not compound
 * and restore() can undo them.
 */
#include "DesktopGamma.h"

#include "ShellRules.h"

bool DesktopGamma::save() {
  m_saved = Platform::getGammaRamp(m_ramp);
  return m_saved;
}

bool DesktopGamma::set(float value) {
  if (!m_saved) return false;
  Platform::GammaTable ramp;
  ShellRules::gammaRamp(m_ramp, value, ramp);
  return Platform::setGammaRamp(ramp);
}

bool DesktopGamma::restore() { return m_saved && Platform::setGammaRamp(m_ramp); }
