// The font tests' fixture: the headless GL with the demo shaders, a resource
// manager with the data, XML and font resource types, and the bytes of the
// two demo faces. Helpers read back the glyph quads a draw queued.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "DemoFonts.h"
#include "FTTextureFont.h"
#include "FTTextureGlyph.h"
#include "FactoryManager.h"
#include "GfxTestSupport.h"
#include "GraphicsManager.h"
#include "GxFontResource.h"
#include "ResourceManager.h"
#include "ResourceRegistration.h"
#include "XmlResource.h"

// x0, y0, x1, y1 of one queued glyph quad.
using Quad = std::array<float, 4>;

class FontTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    loadDefaultShaders();
    ResourceManager::getInstance();
    registerDataResources();
    registerXmlAndJsonResources();
    registerClassFactory<GxFontResource>("GxFontResource");
    GxFontResource::registerExtensions();
    XmlResource::setRootTag(KivWString("KIV"));
    XmlResource::setAltRootTag(KivWString("QNV"));
    sans = bytesOf(DemoFonts::sansPath());
    mono = bytesOf(DemoFonts::monoPath());
    ASSERT_GT(sans.size(), 1000u) << DemoFonts::sansPath();
    ASSERT_GT(mono.size(), 1000u) << DemoFonts::monoPath();
  }
  void TearDown() override {
    ResourceManager::deleteInstance();
    FactoryManager::deleteInstance();
    GfxTest::TearDown();
  }

  static std::vector<unsigned char> bytesOf(const std::string& path) {
    const std::string text = readTextFile(path);
    return std::vector<unsigned char>(text.begin(), text.end());
  }
  // A texture font over the bytes at a size with the Unicode map.
  static FTTextureFont* makeFont(const std::vector<unsigned char>& face, unsigned size) {
    auto* font = new FTTextureFont(face.data(), face.size());
    font->CharMap(FT_ENCODING_UNICODE);
    font->FaceSize(size, 72);
    return font;
  }
  // The quads that draw queues (the batch is big enough never to flush).
  static std::vector<Quad> quadsOf(const std::function<void()>& draw) {
    GxGlyphBatch& batch = GraphicsManager::getInstance()->getGlyphBatch();
    batch.begin(4096);
    FTTextureGlyph::ResetActiveTexture();
    draw();
    std::vector<Quad> quads;
    for (int i = 0; i < batch.count; ++i) {
      const float* v = batch.data + i * 16;
      quads.push_back({v[0], v[1], v[8], v[9]});
    }
    batch.count = 0;
    return quads;
  }

  std::vector<unsigned char> sans;
  std::vector<unsigned char> mono;
};
