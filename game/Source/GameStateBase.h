// GameStateBase: the part every game screen shares before its UI: the names
// of its three standard layers (set by each screen's constructor) and the
// loading step the state stack polls: a game state is always ready at its
// first poll, after the resource post-load pass and initState. Main thread
// only.
#pragma once
#include "KivWString.h"
#include "State.h"

class GameStateBase : public State {
 public:
  GameStateBase() = default;
  ~GameStateBase() override = default;

  // Under the "General" heap: ResourceManager::initResources, the log line
  // "calling initState", initState; answers false (loading is complete).
  bool isLoading() override;
  virtual void initState() {}

  virtual void setGameLayerName(const KivWString& name) { m_gameLayerName = name; }
  virtual void setCursorLayerName(const KivWString& name) { m_cursorLayerName = name; }
  virtual void setLoadingLayerName(const KivWString& name) { m_loadingLayerName = name; }
  const KivWString& getGameLayerName() const { return m_gameLayerName; }
  const KivWString& getCursorLayerName() const { return m_cursorLayerName; }
  const KivWString& getLoadingLayerName() const { return m_loadingLayerName; }

 private:
  KivWString m_gameLayerName;
  KivWString m_cursorLayerName;
  KivWString m_loadingLayerName;
};
