/*
 * Manages a command whose parameter is a heap array with one owner. Copying duplicates the array,
 * moving hands over the pointer, and the destructor frees whatever is left.
 */
#include "UICommand.h"

#include <cstring>
#include <utility>

#include "Serializer.h"
#include "UIText.h"

char* copyUIText(const char* text) {
  if (!text) return nullptr;
  const size_t n = std::strlen(text) + 1;
  char* copy = new char[n];
  std::memcpy(copy, text, n);
  return copy;
}

UICommand::UICommand(const UICommand& other)
    : m_command(other.m_command), m_target(other.m_target), m_pParam(copyUIText(other.m_pParam)) {}

UICommand& UICommand::operator=(const UICommand& other) {
  if (this != &other) {
    m_command = other.m_command;
    m_target = other.m_target;
    setParam(other.m_pParam);
  }
  return *this;
}

UICommand::UICommand(UICommand&& other) noexcept
    : m_command(std::move(other.m_command)), m_target(std::move(other.m_target)), m_pParam(other.m_pParam) {
  // Keeps the source's destructor from freeing the array this command now holds.
  other.m_pParam = nullptr;
}

UICommand& UICommand::operator=(UICommand&& other) noexcept {
  // Without this test a self-move would free the parameter and then null it.
  if (this != &other) {
    m_command = std::move(other.m_command);
    m_target = std::move(other.m_target);
    delete[] m_pParam;
    m_pParam = other.m_pParam;
    other.m_pParam = nullptr;
  }
  return *this;
}

UICommand::~UICommand() { delete[] m_pParam; }

void UICommand::setParam(const char* text) {
  // Copying before the delete lets text point into the current parameter, and if the allocation
  // throws, the old parameter stays.
  char* copy = copyUIText(text);
  delete[] m_pParam;
  m_pParam = copy;
}

int UICommand::getParamInt() const { return parseSaturatingInt(m_pParam); }

void UICommand::serialize(Serializer& w) {
  if (!w.isWriting()) return;
  w.beginElement("UICommand");
  writeUIAttribute(w, "command", m_command);
  if (m_target.length() > 0) writeUIAttribute(w, "target", m_target);
  if (m_pParam && *m_pParam) w.attribute("param", m_pParam);
  w.endElement();
}
