#include "MessageManager.h"

namespace {
MessageManager* s_pInstance = nullptr;
}

MessageManager* MessageManager::getInstance() {
  if (!s_pInstance) s_pInstance = new MessageManager();
  return s_pInstance;
}

MessageManager* MessageManager::existingInstance() { return s_pInstance; }

void MessageManager::deleteInstance() {
  delete s_pInstance;
  s_pInstance = nullptr;
}

uint32_t MessageManager::getClassID() const { return classNameHash("MessageManager"); }

const char* MessageManager::getClassName() const { return "MessageManager"; }
