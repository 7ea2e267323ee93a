// gameRandom: the game's own generator, one Random (MT19937) seeded with 14
// the first time it is asked for and never reseeded. The hidden-object
// scene, the minigames and the menu and story screens draw from it, so their
// draws repeat from one program start to the next; the clock-seeded
// Random::getInstance (clicks, the cursor glow) is a separate generator and
// never moves this one. Lives until the process ends. Main thread only.
#pragma once
#include <cstdint>

#include "Random.h"

inline constexpr uint32_t kGameRandomSeed = 14;

Random& gameRandom();
