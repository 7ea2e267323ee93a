/*
 * Fills an event from comma-separated XML text and maps its type word to a flag. Both list setters
 * clear the old list first and share one splitter, so empty text leaves the list empty.
 */
#include "GxAnimEvent.h"

#include <cstring>

#include "KivList.h"

namespace {

// Calls take(piece) for each comma-separated piece of text; an empty text has
// no pieces, and a trailing comma adds none.
template <class Take>
void forEachPiece(const KivWString& text, Take take) {
  if (text.length() == 0) return;
  KivList<KivWString> pieces;
  text.split(KivWString(","), pieces);
  for (const KivWString& piece : pieces) take(piece);
}

}  // namespace

void GxAnimEvent::setFrames(const KivWString& text) {
  m_frames.clear();
  forEachPiece(text, [this](const KivWString& piece) { m_frames.add(piece.toFloat()); });
}

void GxAnimEvent::setParams(const KivWString& text) {
  m_params.clear();
  forEachPiece(text, [this](const KivWString& piece) { m_params.add(piece); });
}

// The id is left out, so the target keeps its own identity.
void GxAnimEvent::assign(const GxAnimEvent& other) {
  if (this == &other) return;
  m_type = other.m_type;
  m_typeName = other.m_typeName;
  m_frames = other.m_frames;
  m_params = other.m_params;
}

uint8_t GxAnimEvent::typeFromText(const char* type, const char* params) {
  if (!type) return kTypeOther;
  // The comparison is exact, so "special_sound" does not enter this branch. Params are searched
  // for substrings: "sound" with "x,RanFS_2" gives kTypeSpecialSound, with "click" kTypeSound.
  if (std::strcmp(type, "sound") == 0) {
    const char* p = params ? params : "";
    for (const char* randomSet : {"RanFS", "Effort_PH", "RanWhoosh"})
      if (std::strstr(p, randomSet)) return kTypeSpecialSound;
    return kTypeSound;
  }
  if (std::strcmp(type, "special_sound") == 0) return kTypeSpecialSound;
  if (std::strcmp(type, "wiimote_sound") == 0) return kTypeWiimoteSound;
  if (std::strcmp(type, "wiimote_rumble") == 0) return kTypeWiimoteRumble;
  return kTypeOther;
}
