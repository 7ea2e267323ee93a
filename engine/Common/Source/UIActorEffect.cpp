/*
 * Shows a particle effect as a UI actor by driving a separate effect actor. Attributes look up the
 * definition and texture and store the grid counts, but nothing is loaded from them until
 * setLayer, so they have to be set before the actor joins its layer. From then on update copies
 * this actor's state to the effect actor each frame, and the restart command begins the emission
 * anew.
 */
#include "UIActorEffect.h"

#include <string>

#include "DataResource.h"
#include "GxActor2DEffect.h"
#include "GxImageResource.h"
#include "GxLayer2D.h"
#include "KivAssert.h"
#include "KivLog.h"
#include "ResourceManager.h"
#include "Serializer.h"
#include "UIAttribute.h"
#include "UICommand.h"
#include "UILayer.h"
#include "UINames.h"
#include "UIText.h"

UIActorEffect::UIActorEffect() : m_pEffect(new GxActor2DEffect) { m_pEffect->m_pTransformParent = this; }

UIActorEffect::~UIActorEffect() {
  m_pEffect->m_pTransformParent = nullptr;
  delete m_pEffect;
}

void UIActorEffect::syncEffect() {
  m_pEffect->setScale(*getScale());
  m_pEffect->setPosition(getPosition() + *GxActor2DAttribute::getPosition());
  m_pEffect->setColor(getColor());
  m_pEffect->setRotation(getRotation());
}

void UIActorEffect::update(float seconds) {
  UIActor::update(seconds);
  // Runs after the base update, so changes made there reach the effect in the same frame.
  syncEffect();
  if (!m_pEffect->getLayer()) m_pEffect->update(seconds);
}

void UIActorEffect::setVisible(bool visible) {
  applyVisibility(visible, true);
  m_pEffect->setVisible(visible);
}

GxActor2D* UIActorEffect::getGxActor() { return m_pEffect; }

void UIActorEffect::addToLayer(UILayer* layer, UIActor* next) {
  // The 2D layer is used without a check here and in setLayer, so a layer passed in must already
  // have one.
  if (!layer) return;
  layer->getLayer2D()->insertActor(m_pEffect, next ? next->getGxActor() : nullptr);
}

void UIActorEffect::setLayer(UILayer* layer) {
  UIActor::setLayer(layer);
  if (!layer) return;
  // An incomplete set skips the loading, yet the effect actor still joins the 2D layer below.
  // Attributes that arrive later are not loaded until setLayer runs again.
  if (m_pDefinition && m_pTexture && m_rows > 0 && m_cols > 0) {
    m_pEffect->getParticles()->load(static_cast<const uint8_t*>(m_pDefinition->getData()),
                                    static_cast<int32_t>(m_pDefinition->getSize()), m_pTexture->getTexture(),
                                    static_cast<uint32_t>(m_rows), static_cast<uint32_t>(m_cols),
                                    static_cast<float>(m_fps));
    m_pEffect->syncRotation();
  }
  layer->getLayer2D()->addActor(m_pEffect);
}

bool UIActorEffect::hitTest(const Vector2& point) { return m_pEffect->hitTest(point.x, point.y); }

bool UIActorEffect::detach() {
  // Asks the effect actor for its own layer, so nothing is removed when it is in none.
  if (GxLayer2D* layer2D = m_pEffect->getLayer()) layer2D->removeActor(m_pEffect);
  return UIActor::detach();
}

void UIActorEffect::restart() {
  // A step of zero time brings place, scale, colour and rotation up to date first, so the new
  // emission starts from the actor's present state.
  update(0.0f);
  m_pEffect->restart();
}

bool UIActorEffect::setAttribute(const UIAttribute* attribute) {
  KIV_ASSERT(attribute, "NULL pointer passet to UIActorEffect::setAttribute");
  return attribute ? setAttribute(*attribute) : false;
}

void UIActorEffect::setDefinitionName(const KivWString& name) {
  // An empty name is logged and leaves the earlier name and definition in place.
  if (name.length() == 0) {
    KIV_LOG("ERROR: No resource specified");
    return;
  }
  // Kept before the lookup, so writeAttributes still writes a name whose resource was not found.
  m_definitionName = name;
  m_pDefinition = dynamic_cast<DataResource*>(ResourceManager::getInstance()->getResource(name));
  if (!m_pDefinition)
    KIV_LOG("ERROR: Unable to find resource=\"%s\" id=\"%s\". Skipping...", KivWStringToChar(name).c_str(),
            KivWStringToChar(getId()).c_str());
}

void UIActorEffect::setTextureName(const KivWString& name) {
  if (name.length() == 0) {
    KIV_LOG("ERROR: No texture specified. Skipping...");
    return;
  }
  m_textureName = name;
  // Null for a missing resource or one that is not an image; setLayer then skips the loading.
  m_pTexture = dynamic_cast<GxImageResource*>(ResourceManager::getInstance()->getResource(name));
  if (!m_pTexture)
    KIV_LOG("ERROR: Unable to find texture=\"%s\" . Skipping...", KivWStringToChar(name).c_str());
}

bool UIActorEffect::setAttribute(const UIAttribute& attribute) {
  const UINames& n = UINames::get();
  const KivWString& name = attribute.getName();
  if (name == n.resource)
    setDefinitionName(attribute.getValue());
  else if (name == n.texture)
    setTextureName(attribute.getValue());
  else if (name == n.rows)
    m_rows = attribute.getValueInt();
  else if (name == n.cols)
    m_cols = attribute.getValueInt();
  else if (name == n.fps)
    m_fps = attribute.getValueInt();
  else
    return UIActor::setAttribute(attribute);
  return true;
}

void UIActorEffect::handleUICommand(UICommand& command) {
  if (command.getCommand() == UINames::get().restart) {
    restart();
    return;
  }
  UIActor::handleUICommand(command);
}

void UIActorEffect::writeAttributes(Serializer& w) {
  UIActor::writeAttributes(w);
  if (m_definitionName.length() > 0) writeUIAttribute(w, "resource", m_definitionName);
  if (m_textureName.length() > 0) writeUIAttribute(w, "texture", m_textureName);
  const struct {
    const char* name;
    int32_t value;
  } counts[] = {{"rows", m_rows}, {"cols", m_cols}, {"fps", m_fps}};
  // Counts of 0 or below are left out, so a default of 0 never reaches the output.
  for (const auto& c : counts)
    if (c.value > 0) w.attribute(c.name, std::to_string(c.value).c_str());
}
