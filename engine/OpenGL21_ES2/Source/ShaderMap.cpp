/*
 * Holds the single name-to-program map behind free functions that tolerate its absence: until
 * create has run, and again after destroy, lookups answer null, add answers false and count
 * answers 0.
 */
#include "ShaderMap.h"

#include "GraphicsManager.h"
#include "KivMap.h"
#include "ShaderGLSL.h"

namespace {
KivMap<ShaderGLSL*, KivWString>* g_map = nullptr;
}

namespace ShaderMap {

void create() {
  if (!g_map) g_map = new KivMap<ShaderGLSL*, KivWString>;
}

void destroy() {
  delete g_map;
  g_map = nullptr;
}

bool exists() { return g_map != nullptr; }

ShaderGLSL* find(const KivWString& name) {
  if (!g_map) return nullptr;
  const auto* node = g_map->find(name);
  return node ? node->value : nullptr;
}

bool add(ShaderGLSL* shader) {
  if (!g_map || !shader || g_map->find(shader->getName())) return false;
  return g_map->insert(shader, shader->getName()) != nullptr;
}

void remove(ShaderGLSL* shader) {
  if (!shader) return;
  // Told before the map is looked at, so the manager drops the program even when no map exists or
  // another program holds the name.
  if (GraphicsManager* gm = GraphicsManager::existingInstance()) gm->forgetShader(shader);
  if (!g_map) return;
  auto* node = g_map->find(shader->getName());
  if (node && node->value == shader) g_map->erase(node);
}

unsigned count() { return g_map ? g_map->count() : 0u; }

}  // namespace ShaderMap
