// The UI's slot in the graphics registrations: where its classes go in and
// come out, without graphics knowing the UI code.
#include "GraphicsRegistration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassHash.h"
#include "FactoryManager.h"
#include "GraphicsManager.h"
#include "ResourceManager.h"
#include "ShaderMap.h"

namespace {

std::vector<std::string> g_seen;

std::string state(const char* what) {
  const bool shaderFactory = FactoryManager::getInstance()->hasClassFactory(classNameHash("ShaderResource"));
  return std::string(what) + (ShaderMap::exists() ? " map" : " no-map") +
         (shaderFactory ? " factory" : " no-factory") +
         (GraphicsManager::existingInstance() ? " manager" : " no-manager");
}

void registerUI() { g_seen.push_back(state("register")); }
void unregisterUI() { g_seen.push_back(state("unregister")); }

TEST(GraphicsRegistration, TheUIClassesGoInAfterTheShaderMapAndComeOutAfterIt) {
  const UIClassRegistration none = setUIClassRegistration({&registerUI, &unregisterUI});
  EXPECT_EQ(none.registerClasses, nullptr);
  EXPECT_EQ(none.unregisterClasses, nullptr);
  registerGraphicsClasses();
  unregisterGraphicsClasses();
  ResourceManager::deleteInstance();  // its extension table
  // Before the clear colour (which creates the graphics manager); out while
  // the shader factory is still registered.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"register map factory no-manager",
                                              "unregister no-map factory manager"}));

  const UIClassRegistration previous = setUIClassRegistration({});
  EXPECT_EQ(previous.registerClasses, &registerUI);
  EXPECT_EQ(previous.unregisterClasses, &unregisterUI);
  g_seen.clear();
  registerGraphicsClasses();
  unregisterGraphicsClasses();
  EXPECT_TRUE(g_seen.empty());
  ResourceManager::deleteInstance();
  GraphicsManager::deleteInstance();
}

}  // namespace
