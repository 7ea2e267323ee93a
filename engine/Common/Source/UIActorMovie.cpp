/*
 * Plays a movie as a UI actor by wrapping a separate movie actor. The resource attribute passes
 * the file name on, and loadResources starts the playback, so the name should be set before then.
 * Layer and visibility calls are forwarded to the movie actor, while update passes on the colour
 * each frame.
 */
#include "UIActorMovie.h"

#include "GxActor2DMovie.h"
#include "GxLayer2D.h"
#include "KivAssert.h"
#include "Serializer.h"
#include "UIAttribute.h"
#include "UILayer.h"
#include "UINames.h"
#include "UIText.h"

UIActorMovie::UIActorMovie() : m_pMovie(new GxActor2DMovie) { m_pMovie->m_pTransformParent = this; }

UIActorMovie::~UIActorMovie() {
  m_pMovie->reset();
  m_pMovie->m_pTransformParent = nullptr;
  delete m_pMovie;
}

void UIActorMovie::reset() {
  m_pMovie->reset();
  UIActor::reset();
}

void UIActorMovie::update(float seconds) {
  UIActor::update(seconds);
  // Copied after the base update, so a colour changed there shows in the same frame.
  m_pMovie->setColor(getColor());
}

void UIActorMovie::setVisible(bool visible) {
  applyVisibility(visible, true);
  m_pMovie->setVisible(visible);
}

GxActor2D* UIActorMovie::getGxActor() { return m_pMovie; }

void UIActorMovie::addToLayer(UILayer* layer, UIActor* next) {
  if (!layer) return;
  layer->getLayer2D()->insertActor(m_pMovie, next ? next->getGxActor() : nullptr);
}

void UIActorMovie::setLayer(UILayer* layer) {
  UIActor::setLayer(layer);
  if (layer) layer->getLayer2D()->addActor(m_pMovie);
}

bool UIActorMovie::detach() {
  // Uses the movie actor's own layer, so detaching is harmless when it is in none.
  if (GxLayer2D* layer2D = m_pMovie->getLayer()) layer2D->removeActor(m_pMovie);
  return UIActor::detach();
}

void UIActorMovie::loadResources() { m_pMovie->play(); }

bool UIActorMovie::setAttribute(const UIAttribute* attribute) {
  KIV_ASSERT(attribute, "NULL pointer passet to UIActorMovie::setAttribute");
  return attribute ? setAttribute(*attribute) : false;
}

bool UIActorMovie::setAttribute(const UIAttribute& attribute) {
  if (!(attribute.getName() == UINames::get().resource)) return UIActor::setAttribute(attribute);
  m_pMovie->setFile(attribute.getValue());
  return true;
}

void UIActorMovie::writeAttributes(Serializer& w) {
  UIActor::writeAttributes(w);
  // The movie actor holds the file name, so no second copy has to be kept in step here.
  const KivWString file = m_pMovie->getFile();
  if (file.length() > 0) writeUIAttribute(w, "resource", file);
}
