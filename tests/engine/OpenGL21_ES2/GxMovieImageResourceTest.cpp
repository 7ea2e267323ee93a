// The image resource of a movie cell shows the movie texture without owning
// it: deleting the resource leaves the texture, and no rebuild touches it.
#include "GxMovieImageResource.h"

#include <gtest/gtest.h>

#include "GxMovieTexture.h"

namespace {

TEST(GxMovieImageResource, ShowsTheMovieTextureWithoutOwningIt) {
  auto* texture = new GxMovieTexture("Movies/Clip.m4v", 300, 300);
  auto* resource = new GxMovieImageResource(texture);
  EXPECT_EQ(resource->getTexture(), texture);
  EXPECT_FALSE(resource->ownsTexture());
  delete resource;
  // Still the caller's: its movie actor is alive and it deletes cleanly.
  EXPECT_NE(texture->getMovieActor(), nullptr);
  EXPECT_EQ(texture->getMovie(), KivWString("Movies/Clip.m4v"));
  delete texture;
}

}  // namespace
