/*
 * Ties file extensions to resource classes in two steps: a factory is registered under a class
 * name, and the resource manager maps each extension to that name's hash. The graphics work and
 * the last part of audio shut-down go through hooks kept in one shared struct, so they must be
 * installed before those calls run.
 */
#include "ResourceRegistration.h"

#include "AudioResource.h"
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

}  // namespace

RegistrationHooks setRegistrationHooks(const RegistrationHooks& hooks) {
  // Copied before the overwrite, so passing the returned value back in restores the earlier hooks.
  // The whole struct is replaced: a member left null drops that hook even if it was set before.
  const RegistrationHooks previous = s_hooks;
  s_hooks = hooks;
  return previous;
}
const RegistrationHooks& getRegistrationHooks() { return s_hooks; }

void registerDataResources() {
  registerClassFactory<DataResource>("DataResource");
  // Creates the manager if this is its first use.
  ResourceManager* manager = ResourceManager::getInstance();
  for (const char* extension :
       {"txt", "csv", "bin", "lua", "ttf", "psi", "vert", "frag", "wav", "ogg", "mp3"})
    manager->addResourceType(classNameHash("DataResource"), KivWString(extension));
  registerClassFactory<StringResource>("StringResource");
  manager->addResourceType(classNameHash("StringResource"), KivWString("str"));
}

void registerXmlAndJsonResources() {
  registerClassFactory<XmlResource>("XmlResource");
  XmlResource::registerExtensions();
  registerClassFactory<JSONResource>("JSONResource");
  JSONResource::registerExtensions();
  XmlResource::initStatics();
  EFS::initArchiveKey();
  // Hands over the function rather than calling it, because the XML statics set up above must last
  // until shut-down.
  setResourceStaticsShutdownHook(unregisterXmlResources);
}

void registerGraphicsResources() {
  if (s_hooks.registerGraphics) s_hooks.registerGraphics();
}

void registerAudioResource() {
  registerClassFactory<AudioResource>("AudioResource");
  ResourceManager::getInstance()->addResourceType(classNameHash("AudioResource"), KivWString("brsar"));
}

void registerResourceTypes() {
  registerDataResources();
  registerXmlAndJsonResources();
  registerGraphicsResources();
  registerAudioResource();
}

void unregisterAudioResource() {
  unregisterClassFactory("AudioResource");
  if (s_hooks.shutdownAudio) s_hooks.shutdownAudio();
}

void unregisterGraphicsResources() {
  if (s_hooks.unregisterGraphics) s_hooks.unregisterGraphics();
}

void unregisterXmlResources() {
  XmlResource::freeStatics();
  unregisterClassFactory("XmlResource");
  unregisterClassFactory("StringResource");
}
