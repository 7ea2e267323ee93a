/*
 * Owns a model's animations and transitions and decides, in setAnimation, whether a switch happens
 * at once, with a fade, or is left to a listed transition.
 */
#include "GxActor3DModel.h"

GxActor3DModel::~GxActor3DModel() {
  for (auto* n = m_animations.first(); n; n = m_animations.next(n)) delete n->value;
  m_animations.clear();
  for (unsigned i = 0; i < m_transitions.count(); ++i) delete m_transitions[i];
}

bool GxActor3DModel::addAnimation(const KivWString& name, GxModelAnim* animation) {
  return animation && m_animations.insert(animation, name) != nullptr;
}

void GxActor3DModel::addTransition(const KivWString& from, const KivWString& to) {
  m_transitions.add(new Transition{from, to});
}

void GxActor3DModel::setAnimation(const KivWString& name) {
  AnimMap::Node* found = m_animations.find(name);
  const auto* model = found ? dynamic_cast<const GxModelAnim*>(found->value) : nullptr;
  if (model && model->getSwitchAtOnce() != 0) {
    m_current = found;
    m_next = nullptr;
    return;
  }
  m_next = found;
  if (found && found != m_current) {
    m_chosen = nullptr;
    float fade = 0.0f;
    // Both sides must agree to a fade: the new animation needs kBlendTo and the current one
    // kBlendFrom, otherwise the time stays 0.
    if (m_current && (found->value->getBlendMode() & GxAnim::kBlendTo) &&
        (m_current->value->getBlendMode() & GxAnim::kBlendFrom)) {
      for (unsigned i = 0; i < m_transitions.count(); ++i) {
        const Transition* t = m_transitions[i];
        if (t->from == m_current->key && t->to == found->key) {
          m_chosen = t;
          // Leaves m_current on the old animation with m_next set to the new one, and skips the
          // restart below.
          return;
        }
      }
      fade = kCrossFade;
    }
    m_crossFade = fade;
    m_current = found;
  }
  if (m_current) m_current->value->restart();
  m_fadeClock = 0;
  m_next = nullptr;
  m_chosen = nullptr;
}
