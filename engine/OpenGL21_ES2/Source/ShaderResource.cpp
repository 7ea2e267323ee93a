/*
 * Ties a shader program's life to the resource's bytes: load keeps the data and parse builds and
 * registers a program from it, while unload and the destructor unregister and delete it. After a
 * lost context, rebuild goes through parse again.
 */
#include "ShaderResource.h"

#include <string_view>

#include "ClassHash.h"
#include "GraphicsManager.h"
#include "ResourceManager.h"
#include "ShaderGLSL.h"
#include "ShaderMap.h"

ShaderResource::ShaderResource() : GxContextObject(SHADERS) {}

ShaderResource::~ShaderResource() { deleteShader(); }

void ShaderResource::load(void* data, uint32_t size) {
  DataResource::load(data, size);
  parse();
}

void ShaderResource::parse() {
  if (m_pShader || !getData()) return;
  // Files are loaded with a terminating zero byte; the text ends there.
  std::string_view text(static_cast<const char*>(getData()), getSize());
  // Without a zero byte, find answers npos and substr keeps the whole text.
  text = text.substr(0, text.find('\0'));
  m_pShader = buildShaderFromText(text, KivWStringToChar(getId()).c_str());
  if (m_pShader) ShaderMap::add(m_pShader);
}

void ShaderResource::unload() {
  deleteShader();
  DataResource::unload();
}

void ShaderResource::deleteShader() {
  if (!m_pShader) return;
  // Done while the program is alive, because the map finds its entry through the program's own
  // name.
  unregisterShader(m_pShader);
  if (GraphicsManager* gm = GraphicsManager::existingInstance()) gm->setShader("Default");
  delete m_pShader;
  m_pShader = nullptr;
}

void ShaderResource::rebuild() {
  if (m_pShader) {
    unregisterShader(m_pShader);
    // Forgets the old GL name before delete, so that it is not released in the new context.
    m_pShader->abandonProgram();
    delete m_pShader;
    m_pShader = nullptr;
  }
  parse();
}

void ShaderResource::createShaderMap() { ShaderMap::create(); }
void ShaderResource::destroyShaderMap() { ShaderMap::destroy(); }
ShaderGLSL* ShaderResource::findShader(const KivWString& name) { return ShaderMap::find(name); }
void ShaderResource::unregisterShader(ShaderGLSL* shader) { ShaderMap::remove(shader); }

void ShaderResource::registerExtensions() {
  ResourceManager::getInstance()->addResourceType(classNameHash("ShaderResource"), "shader");
}
