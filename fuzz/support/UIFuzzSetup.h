// The set-up the fuzz targets of whole screens share, run once before they
// count allocations: the XML resources, the save, cache and data roots in
// the scratch folder (a screen saves the settings there), the UI wiring and
// class table, the UI names and the text singletons.
#pragma once
#include "FileRoots.h"
#include "KivWString.h"
#include "UIClassRegistration.h"
#include "UINames.h"
#include "UIWiring.h"
#include "ScratchFolder.h"
#include "UITextFuzzSetup.h"
#include "XmlFuzzSetup.h"

// The scratch folder as a file root; made on first call, kept for the
// process.
inline const FileRoot& scratchFileRoot() {
  static const FileRoot* root = new FileRoot(KivWString(scratchFolder().c_str()));
  return *root;
}

inline void setUpScreenFuzzing() {
  setUpXmlResourcesOnce();
  // After the data wiring, which installs the resource manager's roots.
  setFileRoots({scratchFileRoot, scratchFileRoot, scratchFileRoot});
  wireUI();
  registerUIClasses();
  UINames::get();
  warmUpUITextSingletons();
}
