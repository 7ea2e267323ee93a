// The resource set-up of the fuzz targets that feed XML resources: the data
// layer's wiring, the data and XML resource types registered and the game's
// root tags, once per process.
#pragma once
#include "DataWiring.h"
#include "KivWString.h"
#include "ResourceRegistration.h"
#include "XmlResource.h"

inline void setUpXmlResourcesOnce() {
  static const bool ready = [] {
    wireData();
    registerDataResources();
    registerXmlAndJsonResources();
    XmlResource::setRootTag(KivWString("KIV"));
    XmlResource::setAltRootTag(KivWString("QNV"));
    return true;
  }();
  (void)ready;
}
