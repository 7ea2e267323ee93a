#include "UINames.h"

const UINames& UINames::get() {
  // Never destroyed: UI objects torn down at exit still compare names.
  static const UINames* names = new UINames;
  return *names;
}
