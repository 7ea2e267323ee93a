// The fonts on arbitrary input, on a real face (DejaVu Sans from Debian's
// fonts-dejavu-core) in a headless GL context. The first byte picks the road:
//   '0'  the rest is a font definition file, read by the font resource;
//   '1'  the rest is UTF-8 text: iterators, boxes, advances, drawing and the
//        wrapping layout;
//   '2'  the same as UTF-16 text (pairs of bytes, little-endian);
//   other the whole input is face bytes given to a texture font, which must
//        refuse them cleanly or measure with them.
// Nothing may read out of bounds, assert or leak.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ClassHash.h"
#include "DataWiring.h"
#include "FTLayout.h"
#include "FTTextureFont.h"
#include "FTTextureGlyph.h"
#include "FTUnicodeStringItr.h"
#include "FactoryManager.h"
#include "GraphicsManager.h"
#include "GxFontResource.h"
#include "Memory.h"
#include "ResourceManager.h"
#include "ResourceRegistration.h"
#include "XmlResource.h"

namespace {

const char* const kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A surfaceless pbuffer context; the fonts still run (GL calls do nothing)
// when there is none.
void makeContext() {
  if (!std::getenv("MESA_GLES_VERSION_OVERRIDE")) setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
  auto getDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getDisplay) return;
  EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr) ||
      !eglBindAPI(EGL_OPENGL_ES_API))
    return;
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                  EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) return;
  const EGLint surfaceAttribs[] = {EGL_WIDTH, 64, EGL_HEIGHT, 64, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
  const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
  if (surface != EGL_NO_SURFACE && context != EGL_NO_CONTEXT)
    eglMakeCurrent(display, surface, surface, context);
}

struct World {
  std::vector<unsigned char> face;
  FTTextureFont* font = nullptr;

  World() {
    makeContext();
    wireData();
    ResourceManager::getInstance();
    registerDataResources();
    registerXmlAndJsonResources();
    registerClassFactory<GxFontResource>("GxFontResource");
    GxFontResource::registerExtensions();
    XmlResource::setRootTag(KivWString("KIV"));
    XmlResource::setAltRootTag(KivWString("QNV"));
    std::ifstream in(kFace, std::ios::binary);
    face.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    void* data = Memory::allocate(face.size() + 1);
    std::memcpy(data, face.data(), face.size());
    ResourceManager::getInstance()->assignData(KivWString("Common/Fonts/DejaVuSans.ttf"), data,
                                               uint32_t(face.size()));
    font = new FTTextureFont(face.data(), face.size());
    font->CharMap(FT_ENCODING_UNICODE);
    font->FaceSize(16, 72);
  }
};

World& world() {
  static World* w = new World;
  return *w;
}

template <class T>
void runText(const std::vector<T>& text) {
  FTTextureFont& font = *world().font;
  for (FTUnicodeStringItr<T> it(text.data(), int(text.size()) - 1); !it.atEnd(); ++it) (void)it.peekNext();
  (void)font.BBox(text.data());
  (void)font.BBox(text.data(), 3, FTPoint(1, 2), FTPoint(1, 0));
  (void)font.Advance(text.data(), -1, FTPoint(2, 0));
  GxGlyphBatch& batch = GraphicsManager::getInstance()->getGlyphBatch();
  batch.begin(64);
  FTTextureGlyph::ResetActiveTexture();
  font.Render(text.data());
  for (int alignment = 0; alignment < 4; ++alignment) {
    FTSimpleLayout layout;
    layout.SetFont(&font);
    layout.SetLineLength(float(20 + 40 * alignment));
    layout.SetAlignment(alignment);
    (void)layout.BBox(text.data());
    layout.Render(text.data());
  }
  batch.count = 0;
  // The batch's vertex memory comes back at frame starts.
  GraphicsManager::getInstance()->renderFrame(16);
}

void runDefinition(const uint8_t* data, size_t size) {
  ResourceManager* manager = ResourceManager::getInstance();
  void* bytes = Memory::allocate(size + 1);
  std::memcpy(bytes, data, size);
  static_cast<char*>(bytes)[size] = 0;
  manager->assignData(KivWString("Fuzz/Input.font"), bytes, uint32_t(size));
  manager->initResources();
  if (GxFont* font = GxFontResource::findFont(KivWString("A"), "Fuzz")) (void)font->getFontObject();
  manager->unloadPackage(KivWString("Fuzz/"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  world();
  if (size == 0) return 0;
  const uint8_t road = data[0];
  if (road == '0') {
    runDefinition(data + 1, size - 1);
  } else if (road == '1') {
    std::vector<char> text(data + 1, data + size);
    text.push_back(0);
    runText(text);
  } else if (road == '2') {
    std::vector<char16_t> text;
    for (size_t i = 1; i + 1 < size; i += 2) text.push_back(char16_t(data[i] | (data[i + 1] << 8)));
    text.push_back(0);
    runText(text);
  } else {
    FTTextureFont font(data, size);
    font.CharMap(FT_ENCODING_UNICODE);
    if (font.FaceSize(12, 72)) (void)font.BBox("Hello");
  }
  return 0;
}
