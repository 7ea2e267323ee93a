/*
 * Connects the file layer and StateManager to ResourceManager by installing getters and a sink,
 * not copied values.
 */
#include "DataWiring.h"

#include "FileRoots.h"
#include "ResourceManager.h"
#include "StateManager.h"

void wireData() {
  setFileRoots(ResourceManager::fileRoots());
  StateManager::setLevelSink(ResourceManager::levelSink());
}
