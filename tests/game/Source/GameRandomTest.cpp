// The game's generator gives the standard MT19937 sequence of seed 14, past
// its first regeneration, and the engine's clock-seeded one does not move it.
#include "GameRandom.h"

#include <gtest/gtest.h>

#include <random>

TEST(GameRandomTest, FollowsTheStandardSequenceOfSeed14AndIgnoresTheEngineGenerator) {
  std::mt19937 reference(14);
  Random& game = gameRandom();
  EXPECT_EQ(&game, &gameRandom());
  for (int i = 0; i < 1500; ++i) {
    if (i == 700) Random::getInstance()->next();
    ASSERT_EQ(game.next(), reference()) << "draw " << i;
  }
}
