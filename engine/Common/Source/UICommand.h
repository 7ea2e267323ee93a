// UICommand: one command of a UI event handler or of the UI queue: its name,
// the id of the object or class that should run it (empty: the object that
// holds the handler) and an optional 8-bit (UTF-8) parameter. The command
// owns a copy of its parameter text. Main thread only.
#pragma once
#include "KivWString.h"

class Serializer;

class UICommand {
 public:
  UICommand() = default;
  UICommand(const UICommand& other);
  UICommand& operator=(const UICommand& other);
  UICommand(UICommand&& other) noexcept;
  UICommand& operator=(UICommand&& other) noexcept;
  virtual ~UICommand();

  // When w is writing: element "UICommand" with "command", "target" when
  // not empty and "param" when not empty.
  virtual void serialize(Serializer& w);

  const KivWString& getCommand() const { return m_command; }
  void setCommand(const KivWString& command) { m_command = command; }
  const KivWString& getTarget() const { return m_target; }
  void setTarget(const KivWString& target) { m_target = target; }
  // The parameter text, null when there is none.
  const char* getParamChars() const { return m_pParam; }
  // Keeps a copy of text (null: no parameter).
  void setParam(const char* text);
  // The parameter decoded; "" when there is none.
  KivWString getParam() const { return KivWString(m_pParam); }
  // The parameter as a signed decimal clamped to the int range; 0 when none.
  int getParamInt() const;

 private:
  KivWString m_command;
  KivWString m_target;
  char* m_pParam = nullptr;
};

// A copy of NUL-terminated text on the current heap (null for null); free
// it with delete[].
char* copyUIText(const char* text);
