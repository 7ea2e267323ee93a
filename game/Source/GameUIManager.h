// GameUIManager: a game state's UI manager. Unlike the engine's it has no
// active layer: every loaded layer hears every key and pointer input (one
// queued event per loaded layer, each addressed to its layer), its object
// lookup searches all loaded layers, and its queue is held back while the
// state stack changes screens or the current state runs a buffered effect,
// and for three flushes after. The owning state updates it each frame and
// is its listener. Deleting it makes the shared "Glow" and "Dust" records
// forget layers that lived in it, and the shared tooltip state an actor of
// its own. Main thread only.
#pragma once
#include <cstdint>

#include "UIManager.h"

class GameUIManager : public UIManager {
 public:
  GameUIManager() = default;
  ~GameUIManager() override;

  // The flush hold-back counter, shared by every game UI manager: 1 at
  // program start, 3 after a transition or buffered effect, counted down
  // once per flush to -1, where it stays; the queue is flushed only at -1.
  static int32_t getHoldBack();
  static void setHoldBack(int32_t value);

  // Ignored during the first 10 updates. Key down / up "buttonPress" /
  // "buttonRelease" (code: the key), character "buttonCodePress" (code:
  // character * 256 + key), pointer down / move "stylusDown" /
  // "stylusDrag", release of button 1 "stylusUp" (position copied); one
  // event per loaded layer, in map order, target the layer's id.
  void onInputEvent(PCInputEvent& event) override;
  // The layer of that id; else the first actor of that id in the loaded
  // layers (map order); else null.
  UIObject* getUIObject(const KivWString& id) override;
  // No active layer: these do nothing.
  void addActiveLayerToGraphics() override {}
  void removeActiveLayerFromGraphics() override {}
  void parkActiveLayer() override {}
  void unparkActiveLayer() override {}
  // No active layer either: nothing, unless a state that shows pages itself
  // asked to hear the word (setHearsPageWords): then the listeners hear a
  // "setLayer" command of that id.
  void setActiveLayer(const KivWString& id) override;
  void setHearsPageWords(bool hears) { m_hearsPageWords = hears; }
  // Held back as above; otherwise the engine's flush (entries queued
  // meanwhile run in the same pass, up to its growth cap).
  void flushUICommandEvents() override;

 protected:
  // A target naming a layer: that layer when loaded and active; else every
  // actor of that id in every loaded layer. Then every listener.
  void deliverEvent(KivUIEvent::UIEvent& event) override;

 private:
  bool m_hearsPageWords = false;
};
