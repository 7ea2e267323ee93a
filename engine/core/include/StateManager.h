// The state stack: the task that changes the stack between frames and updates
// the top state every frame. Resources loaded while a state is on top carry
// its depth as their level and are unloaded when the stack shrinks below it
// (through the level sink). Singleton; main thread only.
//
// pushState and popState only queue the change; update completes it:
//   - a pending pop: each popped state, oldest pop first, becomes current for
//     the moment and gets exit(true) (deleted when popped with deleteState);
//     the levels from the new count up are unloaded and the level becomes
//     count - 1; the new top becomes current and gets resume();
//   - a pending push: while the new top's isLoading() answers true nothing
//     else happens; then the old current state gets exit(false) and the new
//     top becomes current and gets enter();
//   - otherwise the current state gets update(ms * 0.001).
// A frame that completes a transition updates no state.
#pragma once
#include <cstdint>

#include "KivArray.h"
#include "Manager.h"
#include "SingletonSlot.h"

class State;

// Where the state stack sets and unloads resource levels; the resource
// manager implements it and the data layer's wiring installs it with
// StateManager::setLevelSink.
class ResourceLevelSink {
 public:
  virtual ~ResourceLevelSink() = default;
  virtual void setCurrentLevel(uint32_t level) = 0;
  virtual void unloadLevel(uint32_t level, bool imagesOnly) = 0;
};

class StateManager : public Manager {
 public:
  // Created on first call and added to the event manager's task list, which
  // owns it.
  static StateManager* getInstance();
  // Null when there is none (also after the task list deleted it).
  static StateManager* existingInstance();

  // Null: levels are neither set nor unloaded. Returns the previous sink.
  static ResourceLevelSink* setLevelSink(ResourceLevelSink* sink);

  KIV_CLASS_NAME(StateManager)

  // Queues a push: the resource level becomes the number of states before
  // it, the state joins the stack and loads its resources. A null state
  // raises "NULL state passed to StateManager::pushState()"; a push while
  // any transition (push or pop) is pending raises "Double Push! or Pop
  // Push!"; neither pushes anything.
  void pushState(State* state);
  // Queues a pop of the top state (deleted at completion when deleteState).
  // Several pops complete together. An empty stack raises "Out of bounds
  // array access".
  void popState(bool deleteState);

  void update(unsigned int ms) override;

  State* getCurrentState() const { return m_pCurrentState; }
  bool isTransitionPending() const { return m_transitionPending != 0; }
  uint32_t getStateCount() const { return m_stack.count(); }
  // Index 0 is the bottom.
  const KivArray<State*>& getStack() const { return m_stack; }

 private:
  static constexpr uint8_t kPush = 0;
  static constexpr uint8_t kPop = 1;

  friend class SingletonSlot<StateManager>;
  StateManager() = default;
  // Deletes the states still on the stack, top first, and those waiting to be
  // deleted by a pop; states popped for keeping belong to their owner.
  ~StateManager() override;
  void completePop();
  void completePush();

  State* m_pCurrentState = nullptr;
  KivArray<State*> m_stack;
  // Popped states in the order they were popped.
  KivArray<State*> m_deleteQueue;
  KivArray<State*> m_keepQueue;
  uint8_t m_transitionPending = 0;
  uint8_t m_pendingKind = kPush;
};
