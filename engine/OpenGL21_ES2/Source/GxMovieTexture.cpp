/*
 * Owns one movie actor and passes play, stop and drawing on to it. After stopMovie() the actor is
 * gone, so starting and drawing do nothing until setMovie() builds a new one.
 */
#include "GxMovieTexture.h"

#include "GxActor2DMovie.h"

GxMovieTexture::GxMovieTexture(const KivWString& fileName, uint32_t, uint32_t)
    : GxTexture(0, 0, false, false) {
  setMovie(fileName);
}

GxMovieTexture::~GxMovieTexture() { delete m_pMovie; }

void GxMovieTexture::setMovie(const KivWString& name) {
  m_movieName = name;
  delete m_pMovie;
  m_pMovie = new GxActor2DMovie();
  m_pMovie->setFile(name);
}

void GxMovieTexture::startMovie() {
  if (m_pMovie) m_pMovie->play();
}

void GxMovieTexture::stopMovie() {
  if (!m_pMovie) return;
  m_pMovie->stop();
  delete m_pMovie;
  m_pMovie = nullptr;
}

void GxMovieTexture::drawMovieFrame(const Matrix3D& viewProjection) {
  if (!m_pMovie) return;
  m_pMovie->update(0.0f);
  m_pMovie->render(viewProjection);
}
