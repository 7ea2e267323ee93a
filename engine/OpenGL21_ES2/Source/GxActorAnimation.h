// What an actor needs of its attached animation. GxAnim2DAttribute (the
// key-frame animation) implements it; GxActor2DAttribute::update drives it.
#pragma once

#include "GxColour.h"
#include "Vector2.h"

class GxActorAnimation {
 public:
  virtual ~GxActorAnimation() = default;
  // The actor's private copy.
  virtual GxActorAnimation* clone() const = 0;
  virtual void update(float seconds) = 0;
  virtual bool isPastEnd() const = 0;
  virtual bool isPaused() const = 0;
  virtual GxColour getColour() const = 0;
  // 255 takes a channel from the animation, 0 keeps the actor's.
  virtual GxColour getColourMask() const = 0;
  virtual Vector2 getTranslation() const = 0;
  virtual float getRotation() const = 0;
  virtual Vector2 getScale() const = 0;
  virtual Vector2 getSkew() const = 0;
};
