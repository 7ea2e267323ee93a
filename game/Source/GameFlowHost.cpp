/*
 * Stores text parameters in a map and picks the host that answers current(): the installed one,
 * else a default made on first use. install() only swaps a pointer, so the caller still owns its
 * host.
 */
#include "GameFlowHost.h"

#include "SingletonSlot.h"

namespace {

GameFlowHost* s_installed = nullptr;
SingletonSlot<GameFlowHost> s_default;

}  // namespace

void GameFlowHost::setParameter(const KivWString& text) {
  const int eq = text.find(KivWString("="));
  if (eq < 0) {
    removeParameter(text);
    return;
  }
  const KivWString key = text.substring(0, eq);
  // "a=b=c" gives the key "a" and the value "b=c"; "a=" gives an empty value, so only the removal
  // takes effect.
  const KivWString value = text.substring(eq + 1, -1);
  removeParameter(key);
  if (value.length() > 0) m_parameters.insert(value, key);
}

KivWString GameFlowHost::getParameter(const KivWString& key) {
  auto* node = m_parameters.find(key);
  return node ? node->value : KivWString();
}

void GameFlowHost::removeParameter(const KivWString& key) {
  if (auto* node = m_parameters.find(key)) m_parameters.erase(node);
}

GameFlowHost* GameFlowHost::current() {
  return s_installed ? s_installed : s_default.get(Memory::HEAP_CURRENT);
}

void GameFlowHost::deleteDefault() { s_default.destroy(); }

GameFlowHost* GameFlowHost::install(GameFlowHost* host) {
  GameFlowHost* previous = s_installed;
  s_installed = host;
  return previous;
}
