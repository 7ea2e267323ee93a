// "action" scripts on the on-screen keyboard layer: a keyboard of the 50
// key buttons, an "OK" button and "KBText" is made in code; the first two
// bytes give its "maxLength" and the length of the text "KBText" starts
// with. Each following step (one byte, then its values) focuses a key (or
// the OK button, or nothing) and queues "action" for the layer, sets a
// key's label to a text of any length, sets a new "maxLength", re-activates
// the layer or takes the text actor away; then the manager flushes the
// queue. After every step the typed text may only have grown up to the
// maximum length, the text actor (while known) shows it, and the mode is
// one of the three.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "EventManager.h"
#include "GxActor2DText.h"
#include "UIActorButton.h"
#include "UIActorText.h"
#include "UIAttribute.h"
#include "UILayerKeyboard.h"
#include "UIManager.h"
#include "UINames.h"
#include "support/FuzzScript.h"

namespace {

void check(bool ok, const char* what, int step) {
  if (ok) return;
  std::fprintf(stderr, "keyboard fuzz: %s after step %d\n", what, step);
  std::abort();
}

KivWString repeated(char16_t unit, unsigned n) {
  KivWString text;
  for (unsigned i = 0; i < n; ++i) text += KivWString(unit);
  return text;
}

void setMaxLength(UILayerKeyboard& keyboard, int value) {
  UIAttribute a;
  a.setName(UINames::get().maxLength);
  a.setValue(KivWString::fromInt(value));
  keyboard.setAttribute(a);
}

void run(const uint8_t* data, size_t size) {
  const UINames& n = UINames::get();
  Script script(data, size);
  UIManager manager;
  UILayerPtr record;
  record.id = KivWString("keyboard");
  auto* keyboard = new UILayerKeyboard;
  record.layer = keyboard;
  keyboard->setUIManager(&manager);
  keyboard->setId(record.id);
  if (!manager.addLayer(record, record.id)) {
    delete keyboard;
    return;
  }
  setMaxLength(*keyboard, int(int8_t(script.byte())));
  auto* text = new UIActorText;
  text->setUIManager(&manager);
  text->setText(KivWString("$") + repeated(u'x', script.byte() % 16));
  keyboard->addActor(text, n.kbText);
  const UILayerKeyboard::Key* table = UILayerKeyboard::keyTable();
  unsigned keys = 0;
  for (; table[keys].id.length() > 0; ++keys) {
    auto* key = new UIActorButton;
    key->setUIManager(&manager);
    key->setFocusable(true);
    keyboard->addActor(key, table[keys].id);
  }
  auto* ok = new UIActorButton;
  ok->setUIManager(&manager);
  ok->setFocusable(true);
  ok->setText(KivWString("$OK"));
  keyboard->addActor(ok, KivWString("OK"));
  manager.setActiveLayer(record.id);
  manager.update(16);

  KivUIEvent::UIEvent action{n.action, record.id, nullptr};
  for (int step = 0; !script.done(); ++step) {
    const unsigned before = keyboard->getTypedText().length();
    const uint8_t op = script.byte();
    switch (op % 8) {
      case 5: {  // a key's label of any length
        const uint8_t which = script.byte();
        const uint8_t length = script.byte();
        if (auto* key = dynamic_cast<UIActorText*>(keyboard->getActor(table[which % keys].id)))
          key->getTextActor()->getText() = repeated(char16_t(u'A' + length % 26), length % 12);
        break;
      }
      case 6:
        setMaxLength(*keyboard, int(int8_t(script.byte())));
        break;
      case 7:
        if (script.byte() % 8 == 0 && text) {
          keyboard->removeActor(text);
          delete text;
          text = nullptr;
        } else {
          keyboard->setActive(false);
          keyboard->setActive(true);
        }
        break;
      default: {  // focus a key, OK or nothing, then "action"
        const unsigned which = script.byte() % (keys + 2);
        if (which < keys)
          keyboard->setFocusById(table[which].id);
        else
          keyboard->setFocus(which == keys ? ok : nullptr);
        manager.queueUIEvent(action);
        break;
      }
    }
    manager.update(16);
    const unsigned after = keyboard->getTypedText().length();
    check(after <= before || after <= keyboard->getMaxLength(), "the text grew past the maximum length",
          step);
    if (UIActorText* shown = keyboard->getTextActor())
      check(shown->getTextActor()->getText() == keyboard->getTypedText(), "KBText does not show the text",
            step);
    check(keyboard->getMode() >= UILayerKeyboard::kLower && keyboard->getMode() <= UILayerKeyboard::kAccented,
          "the mode is none of the three", step);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    UINames::get();
    UILayerKeyboard::keyTable();
    { UIManager warmUp; }
    EventManager::getInstance()->update(0);
    return true;
  }();
  (void)ready;
  if (size > 4096) return 0;
  run(data, size);
  return 0;
}
