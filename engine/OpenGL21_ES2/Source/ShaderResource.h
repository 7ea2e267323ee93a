// Shader files as resources (extension "shader"): loading one builds its
// ShaderGLSL and registers it by name in the shader map (the first program of
// a name wins). The source bytes stay in the resource so that the program can
// be rebuilt after a lost GL context (a shader context object: the rebuild
// visits shader resources in the order they were made). Main thread only.
#pragma once
#include "DataResource.h"
#include "GxContextObject.h"
#include "KivWString.h"

class ShaderGLSL;

class ShaderResource : public DataResource, public GxContextObject {
 public:
  ShaderResource();
  ~ShaderResource() override;
  KIV_CLASS_NAME(ShaderResource)

  // DataResource::load, then parse.
  void load(void* data, uint32_t size) override;
  // Builds the program from the kept bytes unless there is one. A file that
  // lacks "#glsl" or a section is logged and gives no shader.
  void parse();
  void unload() override;
  // Unregisters and deletes the shader; "Default" becomes current again.
  void deleteShader();
  // After a lost context: drops the old program without GL calls and parses
  // the kept source again.
  void rebuild();
  ShaderGLSL* getShader() const { return m_pShader; }

  static void createShaderMap();
  static void destroyShaderMap();
  // Null when the name is not registered (or there is no map).
  static ShaderGLSL* findShader(const KivWString& name);
  static void unregisterShader(ShaderGLSL* shader);
  // "shader" -> ShaderResource with the resource manager.
  static void registerExtensions();

 private:
  void rebuildContextObject() override { rebuild(); }

  ShaderGLSL* m_pShader = nullptr;
};
