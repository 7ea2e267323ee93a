/*
 * Stores the owning actor, then asserts that it is not null.
 */
#include "GxAnim2DSprite.h"

#include "KivAssert.h"

GxAnim2DSprite::GxAnim2DSprite(GxActor2DSprite* owner) : m_pOwner(owner) {
  KIV_ASSERT(owner, "NULL Actor2DSprite specified");
}
