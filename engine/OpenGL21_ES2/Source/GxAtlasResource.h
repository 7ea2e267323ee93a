// Atlas descriptions (extension "atlas"): XML whose root's children are the
// atlas images ("file": the image's name, relative to the description's
// folder) and whose grandchildren are the packed pictures ("name", "x", "y",
// "width", "height", "xOffset", "yOffset", "transWidth", "transHeight").
// Loading registers one GxAtlasImageResource per picture with the resource
// manager, at the current level, under the id the picture would have as a
// loose image: the description's folder's parent + "/" + name + ".png". The
// regions belong to the resource manager. Main thread only.
#pragma once
#include "XmlResource.h"

class GxAtlasResource : public XmlResource {
 public:
  GxAtlasResource() = default;
  ~GxAtlasResource() override = default;
  KIV_CLASS_NAME(GxAtlasResource)

  // XmlResource::load, then the regions are registered. A page without a
  // "file" and a region without a "name" are logged with the file's name and
  // line and skipped.
  void load(void* data, uint32_t size) override;
  void unload() override { XmlResource::unload(); }

  // "atlas" -> GxAtlasResource with the resource manager.
  static void registerExtensions();
};
