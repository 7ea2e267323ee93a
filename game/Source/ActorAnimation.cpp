/*
 * Hands the actor an animation, then unpauses and restarts the copy the actor holds, if any.
 */
#include "ActorAnimation.h"

#include "GxAnim2DAttribute.h"
#include "UIActor.h"

void playActorAnimation(UIActor* actor, const GxAnim2DAttribute* animation) {
  if (!actor) return;
  actor->setAnimation(animation);
  if (GxAnim2DAttribute* copy = actor->getKeyFrameAnimation()) {
    copy->setPaused(false);
    copy->restart();
  }
}
