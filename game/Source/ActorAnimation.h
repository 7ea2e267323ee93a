// Starting a key-frame animation of a UI manager's library on an actor, as
// the game states' layer helpers and command words do. Main thread only.
#pragma once

class GxAnim2DAttribute;
class UIActor;

// The actor plays its own copy of animation from the start, unpaused; null
// only stops what it played (the actor keeps its current look).
void playActorAnimation(UIActor* actor, const GxAnim2DAttribute* animation);
