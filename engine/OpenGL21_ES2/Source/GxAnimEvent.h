// A named marker at frame positions of an animation: a type (bit flags a
// consumer selects by mask), the type text as written in XML, the frame
// positions at which it fires and text parameters. Main thread only.
#pragma once
#include <cstdint>

#include "KivArray.h"
#include "KivWString.h"

class GxAnimEvent {
 public:
  // Type flag bits the XML reader sets from the "type" text.
  static constexpr uint8_t kTypeOther = 1;          // any other word, or no type
  static constexpr uint8_t kTypeSound = 2;          // "sound"
  static constexpr uint8_t kTypeWiimoteSound = 4;   // "wiimote_sound"
  static constexpr uint8_t kTypeWiimoteRumble = 8;  // "wiimote_rumble"
  static constexpr uint8_t kTypeSpecialSound = 16;  // "special_sound", or a "sound" of the random sets

  // Empty id and type name, type kTypeOther, no frames or params.
  GxAnimEvent() = default;
  virtual ~GxAnimEvent() = default;

  virtual const KivWString& getId() const { return m_id; }
  virtual void setId(const KivWString& id) { m_id = id; }

  uint8_t getType() const { return m_type; }
  void setType(uint8_t type) { m_type = type; }
  const KivWString& getTypeName() const { return m_typeName; }
  // From UTF-8 text; null gives "".
  void setTypeName(const char* name) { m_typeName = name; }
  const KivArray<float>& getFrames() const { return m_frames; }
  const KivArray<KivWString>& getParams() const { return m_params; }

  // Replaces the frames by the comma-separated pieces of text, each read by
  // KivWString::toFloat: "" gives none, "1," gives 1, "1,,2" gives 1, 0, 2.
  void setFrames(const KivWString& text);
  // Replaces the params by the comma-separated pieces of text, as they stand
  // (no trimming), split as setFrames splits.
  void setParams(const KivWString& text);

  // Copies type, type name, frames and params; the id stays.
  void assign(const GxAnimEvent& other);

  // The type flags of a "type" text: "sound" is kTypeSound, or
  // kTypeSpecialSound when params holds "RanFS", "Effort_PH" or "RanWhoosh"
  // (case-sensitive); "special_sound", "wiimote_sound", "wiimote_rumble" as
  // named above; anything else kTypeOther. Null texts count as "".
  static uint8_t typeFromText(const char* type, const char* params);

 private:
  KivWString m_id;
  uint8_t m_type = kTypeOther;
  KivWString m_typeName;
  KivArray<float> m_frames;
  KivArray<KivWString> m_params;
};
