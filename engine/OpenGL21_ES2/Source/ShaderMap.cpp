#include "ShaderMap.h"

#include <map>

#include "GraphicsManager.h"
#include "ShaderGLSL.h"

namespace {
std::map<std::string, ShaderGLSL*>* g_map = nullptr;
}

namespace ShaderMap {

void create() {
  if (!g_map) g_map = new std::map<std::string, ShaderGLSL*>;
}

void destroy() {
  delete g_map;
  g_map = nullptr;
}

bool exists() { return g_map != nullptr; }

ShaderGLSL* find(const std::string& name) {
  if (!g_map) return nullptr;
  const auto it = g_map->find(name);
  return it == g_map->end() ? nullptr : it->second;
}

bool add(ShaderGLSL* shader) {
  if (!g_map || !shader) return false;
  return g_map->emplace(shader->getName(), shader).second;
}

void remove(ShaderGLSL* shader) {
  if (!shader) return;
  if (GraphicsManager* gm = GraphicsManager::existingInstance()) gm->forgetShader(shader);
  if (!g_map) return;
  const auto it = g_map->find(shader->getName());
  if (it != g_map->end() && it->second == shader) g_map->erase(it);
}

unsigned count() { return g_map ? unsigned(g_map->size()) : 0u; }

}  // namespace ShaderMap
