// GameManager: how game code changes screens. Screens ask it to push a game
// state by class identifier (one of the sixteen game-state classes whose
// factories it registers), to pop states or to show a popup screen; its
// per-frame update applies one request per frame in a fixed order (see the
// .cpp). It also keeps the text parameters screens hand each other, the
// states by name, the last pointer event and the refresh and reload flags
// the top state consumes. A lazily created singleton ("General" heap); the
// root state adds it to the kernel's task list, which then owns it. Its
// destructor marks every state it knows as orphaned. Main thread only.
#pragma once
#include <cstdint>
#include <map>

#include "InputEvent.h"
#include "KivArray.h"
#include "KivMap.h"
#include "KivWString.h"
#include "Manager.h"
#include "SingletonSlot.h"

class GameState;
class State;
class TiXmlElement;

class GameManager : public Manager {
 public:
  // Created on first call (registers the sixteen factories); not listed.
  static GameManager* getInstance();
  static GameManager* existingInstance();
  // Takes it off the task list when listed there, else deletes it.
  static void deleteInstance();

  KIV_CLASS_NAME(Task)

  // The sixteen game-state class names, in registration order.
  static const char* const kStateClasses[16];
  // The demo's own screens ("SampleScreen"), pushed like the sixteen.
  static const char* const kDemoStateClasses[1];
  // One of the sixteen or of the demo's.
  static bool isStateClass(uint32_t classId);
  void registerGameStates();
  void unregisterGameStates();

  // Creates the state of classId (0: nothing, null) and queues it with its
  // mode. Any identifier but the sixteen and the demo's creates nothing and logs "State
  // not available to push". The state gets its class id and parameter.
  State* pushState(uint32_t classId, KivWString mode, const KivWString& parameter);
  // A "ShowScreen" pushed with mode that shows xmlName.
  State* pushShowScreen(const KivWString& xmlName, KivWString mode);
  // More pops than states (with those pending) log "number of pops is too
  // large" and pop nothing; exactly as many are dropped silently (the stack
  // never empties). Returns the pending count.
  uint32_t popStates(uint32_t n);

  // "rootstate" is refused. A name replaces its entry; an empty name joins
  // the unnamed states (false).
  bool registerState(KivWString name, State* state);
  // Removes the entry of name only when it is state's; an empty name
  // removes state from the unnamed states.
  bool unregisterState(KivWString name, State* state);
  // Top down, the first GameState created under classId.
  GameState* findStateByClassID(uint32_t classId) const;
  GameState* findStateByName(const KivWString& className) const;
  State* findNamedState(const KivWString& name) const;

  KivWString getParameter(const KivWString& key) const;
  // An empty value removes the key.
  void setParameterValue(const KivWString& key, const KivWString& value);
  // "k=v" sets k (everything after the first '='); "k=" and "k" remove k.
  void setParameter(const KivWString& text);
  void removeParameter(const KivWString& key);

  void setPausedAll(bool shown);

  // What an attribute value names as a package: the folder of a file path
  // ("a/b.png" -> "a"), a folder path without extension as it stands
  // ("a/b"), nothing for a value without '/'. A value with a ".." segment
  // or a leading '/' is refused.
  enum class PackageRef { None, Package, Refused };
  static PackageRef packageOfValue(const KivWString& value, KivWString& package);
  // Loads every package named in the element, the elements below it and
  // its following siblings (depth first). Refused values are logged.
  void preloadPackagesInXml(TiXmlElement* element);
  // preloadPackagesInXml over the document of the XML resource of that id.
  void loadXmlPackages(const KivWString& id);

  void update(unsigned int ms) override;

  uint32_t getPendingPops() const { return m_pendingPops; }
  uint32_t getQueuedPushCount() const { return m_queued.count(); }
  bool isWaiting() const { return m_waiting != 0; }
  // The mode a queued or pushed state was given; empty when none.
  KivWString getPushMode(const State* state) const;

  uint8_t refresh = 0;
  uint8_t reload = 0;
  KivWString nextStateName;
  StylusEvent lastPointer;

 private:
  friend class SingletonSlot<GameManager>;
  GameManager();
  ~GameManager() override;
  void pushNextState();
  void pushQueued();

  KivArray<State*> m_queued;  // oldest first
  uint32_t m_pendingPops = 0;
  uint8_t m_waiting = 0;
  KivMap<State*, KivWString> m_named;
  KivArray<State*> m_unnamed;
  std::map<const State*, KivWString> m_modes;
  KivMap<KivWString, KivWString> m_parameters;
};
