/*
 * Runs a stack of game states whose changes are requested at once but completed by a later
 * update(). A push stacks the state and starts its loading; a pop moves the top state to a queue.
 * While a change is pending, update() works on that instead of updating the current state.
 */
#include "StateManager.h"

#include "EventManager.h"
#include "KivAssert.h"
#include "State.h"

namespace {
SingletonSlot<StateManager> s_slot;
ResourceLevelSink* s_pLevelSink = nullptr;

State* takeOldest(KivArray<State*>& queue) {
  State* state = queue[0];
  queue.remove(0, 1);
  return state;
}
}  // namespace

StateManager* StateManager::getInstance() { return getListedInstance(s_slot, Memory::HEAP_CURRENT); }

StateManager* StateManager::existingInstance() { return s_slot.existing(); }

// Returns the replaced sink so that the caller can put it back.
ResourceLevelSink* StateManager::setLevelSink(ResourceLevelSink* sink) {
  ResourceLevelSink* previous = s_pLevelSink;
  s_pLevelSink = sink;
  return previous;
}

// States still stacked are deleted from the top down without exit(). Those in the keep queue are
// not deleted.
StateManager::~StateManager() {
  while (!m_stack.isEmpty()) delete m_stack.pop();
  // A pop that never completed: these were handed over for deletion.
  while (!m_deleteQueue.isEmpty()) delete takeOldest(m_deleteQueue);
  s_slot.forget(this);
}

void StateManager::pushState(State* state) {
  if (!state) {
    KIV_ASSERT(false, "NULL state passed to StateManager::pushState()");
    return;
  }
  // A push over a pending pop would drop the pop: the popped states would
  // never be exited, deleted or unloaded.
  if (m_transitionPending) {
    KIV_ASSERT(false, "Double Push! or Pop Push!");
    return;
  }
  // The count before the add is the new state's own index, and the sink learns it before loading
  // starts.
  if (s_pLevelSink) s_pLevelSink->setCurrentLevel(m_stack.count());
  m_stack.add(state);
  m_transitionPending = 1;
  m_pendingKind = kPush;
  state->loadResources();
}

// Several pops may precede one update(); the queues then exit their states in the order popped.
void StateManager::popState(bool deleteState) {
  State* top = m_stack.pop();
  if (!top) return;
  (deleteState ? m_deleteQueue : m_keepQueue).add(top);
  m_transitionPending = 1;
  m_pendingKind = kPop;
}

void StateManager::update(unsigned int ms) {
  if (m_transitionPending && m_pendingKind == kPop) {
    completePop();
  } else if (m_transitionPending) {
    completePush();
  } else if (m_pCurrentState) {
    m_pCurrentState->update(millisecondsToSeconds(ms));
  }
}

void StateManager::completePop() {
  while (!m_deleteQueue.isEmpty()) {
    State* state = takeOldest(m_deleteQueue);
    m_pCurrentState = state;
    state->exit(true);
    // Cleared before the delete so that the current state never points at a destroyed object.
    m_pCurrentState = nullptr;
    delete state;
  }
  while (!m_keepQueue.isEmpty()) {
    State* state = takeOldest(m_keepQueue);
    m_pCurrentState = state;
    state->exit(true);
  }
  // With two states left, level 2, the one the popped state was pushed at, is unloaded and level 1
  // becomes current.
  const uint32_t count = m_stack.count();
  if (s_pLevelSink) {
    s_pLevelSink->unloadLevel(count, false);
    if (count > 0) s_pLevelSink->setCurrentLevel(count - 1);
  }
  m_transitionPending = 0;
  // An emptied stack raises the array's bounds assertion here.
  m_pCurrentState = m_stack[count - 1];
  if (m_pCurrentState) m_pCurrentState->resume();
}

void StateManager::completePush() {
  State* top = m_stack[m_stack.count() - 1];
  if (!top) {
    m_transitionPending = 0;
    return;
  }
  // The change stays pending, so the next update() asks again; until then the old state is neither
  // exited nor updated.
  if (top->isLoading()) return;
  if (m_pCurrentState) m_pCurrentState->exit(false);
  m_pCurrentState = top;
  // Cleared before enter(), so that the new state can push another from there without the double
  // push assertion.
  m_transitionPending = 0;
  top->enter();
}
