/*
 * Builds a screen's UI manager, fills it from the state XML, lists its layers for drawing and
 * steps effects, UI and cursor each frame. The layer records, styles and slider actors kept in
 * members are looked up in the UI manager, so deleteUIManager clears them along with it, and
 * initState has to find them again after a rebuild. Glow and Dust are shared between screens
 * through EffectLayers, which is why they are restacked whenever a screen comes back. The game
 * manager's reload and refresh flags are raised elsewhere and acted on in resume, reload first.
 */
#include "GameState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <string>

#include "AudioManager.h"
#include "BufferedEffect.h"
#include "EffectLayers.h"
#include "FormatInts.h"
#include "GameDataNames.h"
#include "GameManager.h"
#include "GameUIManager.h"
#include "GraphicsManager.h"
#include "KivAssert.h"
#include "KivLog.h"
#include "LayerListing.h"
#include "Memory.h"
#include "PageMeshCurl.h"
#include "ProfileStore.h"
#include "ResourceManager.h"
#include "Serializer.h"
#include "UICommand.h"
#include "UILayer.h"
#include "UILoader.h"
#include "UIText.h"
#include "UIAttribute.h"
#include "TooltipState.h"
#include "UIStyle.h"
#include "XmlResource.h"

namespace {

// Null for a missing record as well as for one whose layer is not loaded yet, so callers need one
// test.
UILayerPtr* loadedRecord(UILayerPtr* record) { return record && record->isLoaded() ? record : nullptr; }

}  // namespace

GameState::GameState() {
  // The stylus listener forwards through this pointer without a null check, so it is set before
  // startListening can run.
  m_keyListener.state = this;
  m_stylusListener.state = this;
  makeUIManager();
  m_pSettings = ProfileStore::getInstance();
}

GameState::~GameState() {
  // Removes the name used at registration. A state whose XML step never ran has not registered,
  // and the game manager may already be gone.
  if (!m_orphaned && !m_isRoot && m_registered)
    if (GameManager* games = GameManager::existingInstance()) games->unregisterState(m_registeredName, this);
  delete m_pPageCurl;  // leaves the game layer first
  m_pPageCurl = nullptr;
  deleteUIManager();
  // Effects still running are deleted without the finish and complete calls that updateEffects
  // makes.
  for (BufferedEffect* effect : m_effects) delete effect;
  m_effects.clear();
  if (m_pSettings) m_pSettings->saveProfile();
}

// On failed allocation the manager stays null, which the other methods test for. The name is the
// fresh manager's own id until loadStateXml reads it again.
void GameState::makeUIManager() {
  SetHeap heap(Memory::HEAP_GENERAL);
  m_pUIManager = new (std::nothrow) GameUIManager;
  if (!m_pUIManager) return;
  addToUIManager(m_pUIManager);
  m_name = m_pUIManager->getId();
}

// Every pointer cleared here was looked up in the manager being deleted and would dangle. Does
// nothing the second time, so the destructor may follow a rebuild that failed to make a new
// manager.
void GameState::deleteUIManager() {
  if (!m_pUIManager) return;
  removeFromUIManager(m_pUIManager);
  delete m_pUIManager;
  m_pUIManager = nullptr;
  m_pGameLayer = m_pCursorLayer = m_pLoadingLayer = m_pHudLayer = nullptr;
  m_pPopupLayer = m_pDimmedLayer = nullptr;
  m_slider.dragged = m_slider.lastReleased = nullptr;
  m_pGlobalProperties = m_pMusicProperties = m_pStringTable = nullptr;
}

// Does nothing with a serializer that is reading.
void GameState::serialize(Serializer& w) {
  if (!w.isWriting()) return;
  w.beginElement("State");
  w.attribute("id", "GameState");
  if (m_pUIManager) m_pUIManager->serialize(w);
  w.endElement();
}

void GameState::loadResources() { ResourceManager::getInstance(); }

void GameState::loadStateXml(const KivWString& path) {
  // Null when the resource is missing or of another type. The state still looks up its styles and
  // registers then, under the id the manager already has.
  m_pStateXml = dynamic_cast<XmlResource*>(ResourceManager::getInstance()->getResource(path));
  if (m_pStateXml) {
    if (TiXmlElement* element = m_pStateXml->findElement(KivWString("UIManager"), m_stateElement)) {
      KIV_ASSERT(m_pUIManager, "m_pUIManager is NULL");
      if (m_pUIManager) UILoader::loadUIManager(m_pStateXml, element, m_pUIManager);
    }
  }
  GameManager* games = GameManager::getInstance();
  // A reload loads the file again: the state is registered once, under
  // the name it has now.
  if (m_registered) games->unregisterState(m_registeredName, this);
  if (m_pUIManager) {
    m_pGlobalProperties = m_pUIManager->findStyle(KivWString("global_properties"));
    m_pMusicProperties = m_pUIManager->findStyle(KivWString("music_properties"));
    m_pStringTable = m_pUIManager->findStyle(KivWString("string_table"));
    m_name = m_pUIManager->getId();
  }
  // Music is not started here: resume does that when it finds the flag set.
  games->refresh = 1;
  games->registerState(m_name, this);
  m_registered = true;
  // Kept apart from m_name because makeUIManager overwrites m_name during a rebuild, while
  // unregistering needs the name that was registered.
  m_registeredName = m_name;
}

void GameState::loadXmlPackages(const KivWString& id) { GameManager::getInstance()->loadXmlPackages(id); }

// Unlike loadStateXml, this neither looks the styles up again nor touches the registration.
void GameState::loadUIManager() {
  KIV_ASSERT(m_pUIManager, "m_pUIManager is NULL");
  if (!m_pUIManager || !m_pStateXml) return;
  if (TiXmlElement* element = m_pStateXml->findElement(KivWString("UIManager"), m_stateElement))
    UILoader::reloadUIManager(m_pStateXml, element, m_pUIManager);
}

void GameState::showLayer(UILayerPtr* record) {
  if (!record || !record->layer) return;
  record->layer->setActive(true);
  listLayerOnce(record->layer);
}

void GameState::setupUI() {
  if (!m_pUIManager) return;
  m_pGameLayer = m_pUIManager->findLayerPtr(getGameLayerName());
  showLayer(loadedRecord(m_pGameLayer));
  initHud();
  GameManager* games = GameManager::getInstance();
  const KivWString addLayers = games->getParameter(KivWString("addLayers"));
  if (addLayers.length() > 0) {
    // Taken out before use, so the extra layers apply to this one setup and not to the next
    // screen's.
    games->removeParameter(KivWString("addLayers"));
    KivArray<KivWString> names;
    parseWStringArray(addLayers, names);
    for (unsigned i = 0; i < names.count(); ++i)
      showLayer(loadedRecord(m_pUIManager->findLayerPtr(names[i])));
  }
  EffectLayers& shared = EffectLayers::get();
  // The first screen that has Glow or Dust supplies both records; once both are set, later screens
  // leave them alone. The pair is written together even if one is null, so owner holds for both.
  if (!shared.glow || !shared.dust) {
    UILayerPtr* glow = m_pUIManager->findLayerPtr(KivWString("Glow"));
    UILayerPtr* dust = m_pUIManager->findLayerPtr(KivWString("Dust"));
    if (glow || dust) {
      shared.glow = glow;
      shared.dust = dust;
      shared.owner = m_pUIManager;
      if (loadedRecord(dust)) {
        // Dust starts fully faded with no fade running, until setEffectLayerFade gives a target
        // and a rate.
        shared.opacity = shared.target = shared.rate = 0.0f;
        showLayer(dust);
      }
      if (loadedRecord(glow)) {
        // Listed even when hideGlow keeps it inactive, because restackEffectLayers passes over
        // layers that are not listed.
        glow->layer->setActive(!shared.hideGlow);
        listLayerOnce(glow->layer);
      }
    }
  }
  m_pCursorLayer = m_pUIManager->findLayerPtr(getCursorLayerName());
  showLayer(loadedRecord(m_pCursorLayer));
  m_pLoadingLayer = m_pUIManager->findLayerPtr(getLoadingLayerName());
  // Not filtered through loadedRecord like the others: the loading layer is shown as soon as its
  // layer object exists.
  showLayer(m_pLoadingLayer);
  restackEffectLayers();
}

// The order of the loop matters, since each move lands directly before the cursor layer. From
// Glow, Dust, Cursor, moving Dust changes nothing and moving Glow then gives Dust, Glow, Cursor. A
// layer is never moved before itself.
void GameState::restackEffectLayers() {
  GraphicsManager* graphics = GraphicsManager::existingInstance();
  if (!graphics || !loadedRecord(m_pCursorLayer)) return;
  EffectLayers& shared = EffectLayers::get();
  for (UILayerPtr* record : {shared.dust, shared.glow})
    if (loadedRecord(record) && graphics->isListed(record->layer) && record->layer != m_pCursorLayer->layer)
      graphics->moveLayerBefore(record->layer, m_pCursorLayer->layer);
}

// The choice is also remembered for exit(false), which sets visibility from it, so this has to be
// called before the screen is covered.
void GameState::setPaused(bool shown) {
  for (UILayerPtr* record :
       {loadedRecord(m_pGameLayer), loadedRecord(m_pCursorLayer), m_pLoadingLayer, loadedRecord(m_pHudLayer)})
    if (record && record->layer) record->layer->setVisible(shown);
  m_coveredButShown = shown ? 1 : 0;
}

void GameState::startListening() {
  m_keyListener.startListening();
  m_stylusListener.startListening();
  if (m_pUIManager) m_pUIManager->PCInputListener::startListening();
}

void GameState::stopListening() {
  if (m_pUIManager) m_pUIManager->PCInputListener::stopListening();
  m_keyListener.stopListening();
  m_stylusListener.stopListening();
}

void GameState::exit(bool removed) {
  stopListening();
  if (removed) {
    // Layers leave the drawing list while their records still exist; rebuildUIManager deletes the
    // manager only after this.
    for (UILayerPtr* record : {m_pCursorLayer, m_pGameLayer, m_pLoadingLayer, m_pHudLayer})
      unlistLayer(record);
    m_pCursorLayer = m_pGameLayer = m_pLoadingLayer = m_pHudLayer = nullptr;
  }
  // After a removal all four are null and the loop does nothing. When merely covered, the layers
  // stop taking part but stay drawn if setPaused(true) came before; otherwise they are hidden too.
  for (UILayerPtr* record : {m_pGameLayer, m_pCursorLayer, m_pLoadingLayer, m_pHudLayer}) {
    if (!record || !record->layer) continue;
    record->layer->setActive(false);
    record->layer->setVisible(m_coveredButShown != 0);
  }
  if (m_pSettings) m_pSettings->saveProfile();
}

void GameState::resume() {
  for (UILayerPtr* record : {m_pGameLayer, m_pCursorLayer, m_pLoadingLayer})
    if (record && record->layer) record->layer->setActive(true);
  GameManager* games = GameManager::getInstance();
  // Comes before the refresh test: loading the XML again raises refresh, so a rebuilt screen also
  // restarts its music below.
  if (games->reload) {
    rebuildUIManager();
    games->reload = 0;
  }
  if (games->refresh) {
    games->refresh = 0;
    startMusic();
  }
  // Has to follow the rebuild, whose exit(true) stops the listeners and whose new UI manager has
  // not been started.
  startListening();
  // Reset so that the next exit(false) hides the layers unless setPaused(true) is called again.
  m_coveredButShown = 0;
  // Reads the members afresh, since a rebuild has replaced the records used at the top.
  for (UILayerPtr* record : {m_pGameLayer, m_pCursorLayer, m_pLoadingLayer, m_pHudLayer})
    if (record && record->layer) record->layer->setVisible(true);
  if (m_pHudLayer && m_pHudLayer->layer) m_pHudLayer->layer->setActive(true);
  restackEffectLayers();
}

// The order is fixed: unlist the layers, delete what owns them, make an empty manager, then let
// the screen load and look everything up again.
void GameState::rebuildUIManager() {
  exit(true);
  deleteUIManager();
  makeUIManager();
  initState();
}

void GameState::startMusic() {
  if (!m_pMusicProperties) return;
  UIAttribute* music = m_pMusicProperties->findAttribute("bg_music", 1);
  if (!music) return;
  UIAttribute* fade = m_pMusicProperties->findAttribute("bg_music_fadeIn", 1);
  // Without a fade attribute the music starts with a fade of 0 ms. The -1 below asks for looping.
  const int fadeMs = fade ? parseSaturatingInt(fade->getValue()) : 0;
  AudioManager::getInstance()->playMusic(music->getValue(), -1, fadeMs);
}

// Goes through the virtual onCommand, so a screen with its own command handling sees this request
// as well.
void GameState::showExitScreen() {
  UICommand show;
  show.setCommand(KivWString("show"));
  show.setParam(kExitScreenFile);
  onCommand(show);
}

void GameState::setEffectLayerFade(float target, float rate) {
  EffectLayers& shared = EffectLayers::get();
  shared.target = target;
  shared.rate = rate;
}

void GameState::addBufferedEffect(BufferedEffect* effect) {
  if (effect) m_effects.pushBack(effect);
}

void GameState::updateEffects(float seconds) {
  auto* node = m_effects.front();
  while (node != m_effects.sentinel()) {
    // Read before the effect can be removed, because removal takes this node out of the list.
    auto* next = node->next;
    BufferedEffect* effect = node->value;
    if (!effect->run(seconds)) {
      // The effect is still in the list during both calls, so hasRunningEffects stays true and
      // presses stay blocked until they return.
      effect->finish();
      effect->complete();
      m_effects.remove(effect);
      delete effect;
    }
    node = next;
  }
}

void GameState::update(float seconds) {
  normaliseTimer();
  // Halves the distance every frame, whatever the frame time: from 0 towards 1 it goes 0.5, 0.75,
  // 0.875.
  m_cursorGlow = (m_cursorGlow + m_cursorGlowTarget) * 0.5f;
  updateEffects(seconds);
  if (m_pUIManager) {
    const float ms = seconds * 1000.0f;
    // 0.25 s becomes 250 ms. Negative and NaN times give 0, and the cap of 4.0e9 keeps the value
    // inside 32 unsigned bits, since converting a larger float would be undefined.
    m_pUIManager->update(ms > 0.0f ? static_cast<unsigned>(std::min(ms, 4.0e9f)) : 0u);
  }
  if (loadedRecord(m_pCursorLayer)) updateCursor();
  onFrameEarly(seconds);
  onFrame(seconds);
  updateClickSounds(seconds);
  updateRibbon(seconds);
  updateEffectLayers(seconds);
}

// ---- pointer input

void GameState::GameStylusListener::onStylusMove(StylusEvent e) { state->onStylusMove(e); }
void GameState::GameStylusListener::onStylusDown(StylusEvent e) {
  if (!state->hasRunningEffects()) state->onStylusDown(e);
}
void GameState::GameStylusListener::onStylusUp(StylusEvent e) {
  if (!state->hasRunningEffects()) state->onStylusUp(e);
}

void GameState::onStylusMove(const StylusEvent& e) {
  // The old position is saved before the new one is stored, so the two together give the last
  // movement.
  m_previousPointer[0] = m_pointer[0];
  m_previousPointer[1] = m_pointer[1];
  m_pointer[0] = e.x;
  m_pointer[1] = e.y;
  if (!m_orphaned) GameManager::getInstance()->lastPointer = e;
  if (TooltipState::get().follow) updateTooltips(e.x, e.y);
}

void GameState::onStylusDown(const StylusEvent& e) {
  m_pointerHeld = 1;
  if (!m_orphaned) GameManager::getInstance()->lastPointer = e;
  m_pressPending = 1;
  // A press sets both positions to the same point, so no movement from the earlier position is
  // seen; moves and releases shift them instead.
  m_pointer[0] = m_previousPointer[0] = e.x;
  m_pointer[1] = m_previousPointer[1] = e.y;
}

void GameState::onStylusUp(const StylusEvent& e) {
  m_pointerHeld = 0;
  if (!m_orphaned) GameManager::getInstance()->lastPointer = e;
  m_previousPointer[0] = m_pointer[0];
  m_previousPointer[1] = m_pointer[1];
  m_pointer[0] = e.x;
  m_pointer[1] = e.y;
}

// ---- texts

const char* GameState::getString(const char* format, std::span<const int> ints) {
  // The result lives in the state's single buffer and the next getString overwrites it. Zeroing it
  // all also supplies the terminator for the copy at the end.
  std::memset(m_text, 0, sizeof m_text);
  if (!format) return m_text;
  std::string pattern;
  if (format[0] == '$') {
    pattern = format;
  } else {
    UIAttribute* value = m_pStringTable ? m_pStringTable->findAttribute(format, 1) : nullptr;
    if (!m_pStringTable) KIV_LOG("String Table should not be null");
    if (!value) {
      std::snprintf(m_text, sizeof m_text, "#%s#", format);
      return m_text;
    }
    // Assigning to the string copies the characters before the temporary conversion is destroyed.
    pattern = KivWStringToChar(value->getValue()).c_str();
  }
  bool literal = false;
  const std::string text = formatInts(pattern.c_str(), ints, &literal);
  if (literal) {
    // Shared by all states, so each format is logged once per program run and not every frame it
    // is shown.
    static std::set<std::string> logged;
    if (logged.insert(format).second)
      KIV_LOG(
          "The text \"%s\" has a conversion that is not an integer's (or too few integers): copied as it "
          "stands",
          format);
  }
  // A text of 300 characters is cut to 255; the last byte keeps the zero written above.
  std::memcpy(m_text, text.data(), std::min(text.size(), sizeof m_text - 1));
  return m_text;
}
