/*
 * Forwards to one file-local slot that holds the shared manager: fetch it, look it up or destroy
 * it.
 */
#include "MessageManager.h"

namespace {
SingletonSlot<MessageManager> s_slot;
}

MessageManager* MessageManager::getInstance() { return s_slot.get(Memory::HEAP_CURRENT); }

MessageManager* MessageManager::existingInstance() { return s_slot.existing(); }

void MessageManager::deleteInstance() { s_slot.destroyReachable(); }
