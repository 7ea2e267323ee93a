/*
 * Gives all callers one shared generator, seeded on the first call.
 */
#include "GameRandom.h"

Random& gameRandom() {
  static Random generator(kGameRandomSeed);
  return generator;
}
