// An effect that a game state runs for a while (a page turn, a text that
// draws itself): while any runs, the state takes no presses or releases and
// its UI manager holds its queue back. The state owns its effects: each
// frame it calls update; when that answers false the state calls finish,
// then the completion callback once (when set), then deletes the effect.
// Main thread only.
#pragma once

class BufferedEffect {
 public:
  using Callback = void (*)(void* context);

  virtual ~BufferedEffect() = default;
  // One frame; true while the effect still runs.
  virtual bool update(float seconds) = 0;
  virtual void finish() {}

  void setCallback(Callback callback, void* context) {
    m_callback = callback;
    m_pContext = context;
  }
  // Calls the callback once and clears it.
  void complete() {
    Callback callback = m_callback;
    m_callback = nullptr;
    if (callback) callback(m_pContext);
  }

 private:
  Callback m_callback = nullptr;
  void* m_pContext = nullptr;
};
