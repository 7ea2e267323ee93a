// What the page tests share: the resource manager holding the two page
// pictures as image resources of one flat colour each (uploaded when a GL
// context is current).
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "DataWiring.h"
#include "GxImageResource.h"
#include "GxTexture.h"
#include "PageMesh.h"
#include "ResourceManager.h"

// An image resource owning a w x h texture of one colour.
class FlatPicture : public GxImageResource {
 public:
  FlatPicture(uint32_t w, uint32_t h, const std::array<uint8_t, 4>& rgba, bool upload) {
    m_pTexture = new GxTexture(w, h, false, true);
    m_pTexture->fill(rgba.data());
    if (!upload) return;
    m_pTexture->createTexture();
    m_pTexture->upload();
  }
};

struct PagePictures {
  static constexpr std::array<uint8_t, 4> kFront{200, 40, 40, 255};
  static constexpr std::array<uint8_t, 4> kBack{40, 60, 200, 255};

  void setUp() {
    wireData();
    manager = ResourceManager::getInstance();
  }
  void tearDown() { ResourceManager::deleteInstance(); }
  // The 512 x 340 pictures; either may be left out.
  void add(bool front, bool back, bool upload) {
    if (front) addPicture(PageEffect::PageMesh::kFrontPicture, kFront, upload);
    if (back) addPicture(PageEffect::PageMesh::kBackPicture, kBack, upload);
  }
  void addPicture(const char* id, const std::array<uint8_t, 4>& rgba, bool upload) {
    EXPECT_TRUE(manager->addResource(new FlatPicture(512, 340, rgba, upload), KivWString(id)));
  }
  ResourceManager* manager = nullptr;
};
