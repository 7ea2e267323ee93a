/*
 * Does a screen's whole load in one call, with resources prepared before initState runs.
 */
#include "GameStateBase.h"

#include "KivLog.h"
#include "Memory.h"
#include "ResourceManager.h"

bool GameStateBase::isLoading() {
  SetHeap heap(Memory::HEAP_GENERAL);
  ResourceManager::getInstance()->initResources();
  KIV_LOG("calling initState");
  initState();
  return false;
}
