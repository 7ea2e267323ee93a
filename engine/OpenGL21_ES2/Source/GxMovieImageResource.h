// The temporary image resource a sprite reader wraps a movie cell's texture
// in: its texture is a GxMovieTexture that it shows but does not own, so the
// destructor lets the texture go instead of deleting it, and the context
// rebuild leaves it alone (the movie actor makes its own GL texture again).
// Main thread only.
#pragma once
#include "GxImageResource.h"

class GxMovieTexture;

class GxMovieImageResource : public GxImageResource {
 public:
  explicit GxMovieImageResource(GxMovieTexture* texture);
  // Lets go of the movie texture, then the image resource's destructor.
  ~GxMovieImageResource() override;
  KIV_CLASS_NAME(GxMovieImageResource)

  bool ownsTexture() const override { return false; }
};
