// The texture a sprite cell shows a movie through: it holds no pixels of its
// own (0 by 0) and owns the movie actor that draws the frames. Main thread.
#pragma once
#include <cstdint>

#include "GxTexture.h"
#include "KivWString.h"
#include "Matrix3D.h"

class GxActor2DMovie;

class GxMovieTexture : public GxTexture {
 public:
  // The sizes are not used: the movie's own frames give the picture.
  GxMovieTexture(const KivWString& fileName, uint32_t width, uint32_t height);
  ~GxMovieTexture() override;

  KIV_CLASS_ID(GxMovieTexture)

  // A new movie actor for the name (the previous one is deleted).
  void setMovie(const KivWString& name);
  const KivWString& getMovie() const { return m_movieName; }
  void startMovie();
  // Stops the movie and deletes its actor: a stopped movie stays stopped.
  void stopMovie();
  // The movie actor's update(0) and render; nothing once stopped.
  void drawMovieFrame(const Matrix3D& viewProjection);
  GxActor2DMovie* getMovieActor() const { return m_pMovie; }

 private:
  KivWString m_movieName;
  GxActor2DMovie* m_pMovie = nullptr;
};
