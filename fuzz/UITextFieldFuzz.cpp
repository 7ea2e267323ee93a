// Edit scripts on a UI text field: each input byte picks an edit (a typed
// code, an inserted character, Backspace, a selection, a click or a drag at
// a position, a new maximum length, the focus) and the bytes after it give
// its values. After every edit the field's invariants must hold: one width
// per character, the caret at the length of the text before the selection,
// and a text no longer than the maximum length. The field has no font (its
// widths are then all 0; the fonts need a GL context).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "EventManager.h"
#include "InputEvent.h"
#include "UIActorTextField.h"
#include "UIAttribute.h"
#include "UIEvent.h"
#include "UIManager.h"
#include "UINames.h"
#include "support/FuzzScript.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "UITextField fuzz: %s\n", what);
  std::abort();
}

void send(UIActorTextField& field, const KivWString& name, const PCInputEvent* record) {
  KivUIEvent::UIEvent event{name, field.getId(), record};
  field.handleUIEvent(event);
}

void run(const uint8_t* data, size_t size) {
  const UINames& n = UINames::get();
  UIManager manager;
  UIActorTextField field;
  field.setUIManager(&manager);
  field.setId(KivWString("f"));
  int32_t maxLength = 0;
  PCInputEvent record;
  UIAttribute length;
  length.setName(n.length);
  Script script(data, size);
  while (!script.done()) {
    switch (script.byte() % 9) {
      case 0:  // a typed code: character x 256 + key
        record.setType(PCInputEvent::TYPE_KEY_CHAR);
        record.setCode(uint32_t(script.word()) << 8 | script.byte());
        send(field, n.buttonCodePress, &record);
        break;
      case 1:
        field.insertText(KivWString(char16_t(script.word())));
        break;
      case 2:
        field.deleteBackward();
        break;
      case 3:
        field.setSelection(int8_t(script.byte()), int8_t(script.byte()));
        break;
      case 4:
      case 5:
        record.setPosition(script.word(), script.word());
        send(field, script.byte() & 1 ? n.stylusDrag : n.stylusDown, &record);
        break;
      case 6:
        maxLength = int8_t(script.byte());
        if (maxLength > 0 && int32_t(field.getText().length()) > maxLength) maxLength = 0;
        length.setValue(KivWString::fromInt(maxLength));
        field.setAttribute(length);
        break;
      case 7:
        send(field, script.byte() & 1 ? n.focused : n.defocused, nullptr);
        break;
      default:
        field.update(float(script.byte()) / 100.0f);
        break;
    }
    const unsigned units = field.getText().length();
    check(field.getWidths().size() == units, "the widths are not one per character");
    check(field.getCaretIndex() == int32_t(field.getBeforeText().length()),
          "the caret is not after \"before\"");
    check(maxLength <= 0 || int32_t(units) <= maxLength, "the text is longer than the maximum length");
    if (manager.getQueue().count() > 4096) manager.update(16);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    UINames::get();
    { UIManager warmUp; }
    EventManager::getInstance()->update(0);
    return true;
  }();
  (void)ready;
  run(data, size);
  return 0;
}
