/*
 * Shows a borrowed movie texture and drops the pointer before the base destructor runs.
 */
#include "GxMovieImageResource.h"

#include "GxMovieTexture.h"

GxMovieImageResource::GxMovieImageResource(GxMovieTexture* texture) { m_pTexture = texture; }

GxMovieImageResource::~GxMovieImageResource() { m_pTexture = nullptr; }
