#include "ResourceRegistration.h"

#include "AudioResource.h"
#include "ClassFactory.h"
#include "FactoryManager.h"
#include "DataResource.h"
#include "EFS.h"
#include "EngineShutdown.h"
#include "JSONResource.h"
#include "ResourceManager.h"
#include "StringResource.h"
#include "XmlResource.h"

namespace {

RegistrationHooks s_hooks;

template <class T>
void registerClass(const char* name) {
  const uint32_t id = classNameHash(name);
  FactoryManager::getInstance()->insertClassFactory(id, new ClassFactoryInstance<T>(id));
}

void unregisterClass(const char* name) { FactoryManager::getInstance()->removeClassFactory(classNameHash(name)); }

}  // namespace

void setRegistrationHooks(const RegistrationHooks& hooks) { s_hooks = hooks; }
const RegistrationHooks& getRegistrationHooks() { return s_hooks; }

void registerDataResources() {
  registerClass<DataResource>("DataResource");
  ResourceManager* manager = ResourceManager::getInstance();
  for (const char* extension : {"txt", "csv", "bin", "lua", "ttf", "psi", "vert", "frag", "wav", "ogg", "mp3"})
    manager->addResourceType(classNameHash("DataResource"), KivWString(extension));
  registerClass<StringResource>("StringResource");
  manager->addResourceType(classNameHash("StringResource"), KivWString("str"));
}

void registerXmlAndJsonResources() {
  registerClass<XmlResource>("XmlResource");
  XmlResource::registerExtensions();
  registerClass<JSONResource>("JSONResource");
  JSONResource::registerExtensions();
  XmlResource::initStatics();
  EFS::initArchiveKey();
  setResourceStaticsShutdownHook(unregisterXmlResources);
}

void registerGraphicsResources() {
  if (s_hooks.registerGraphics) s_hooks.registerGraphics();
}

void registerAudioResource() {
  registerClass<AudioResource>("AudioResource");
  ResourceManager::getInstance()->addResourceType(classNameHash("AudioResource"), KivWString("brsar"));
}

void registerResourceTypes() {
  registerDataResources();
  registerXmlAndJsonResources();
  registerGraphicsResources();
  registerAudioResource();
}

void unregisterAudioResource() {
  unregisterClass("AudioResource");
  if (s_hooks.shutdownAudio) s_hooks.shutdownAudio();
}

void unregisterGraphicsResources() {
  if (s_hooks.unregisterGraphics) s_hooks.unregisterGraphics();
}

void unregisterXmlResources() {
  XmlResource::freeStatics();
  unregisterClass("XmlResource");
  unregisterClass("StringResource");
}
