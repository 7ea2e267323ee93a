// The 2D actor that shows a movie: each render takes the player's newest
// frame into a texture of its own (a wide, side-by-side movie gives the
// texture its right half as alpha) and draws it with the graphics manager's
// textured quad. The player comes from a replaceable factory. Main thread.
#pragma once
#include <cstdint>

#include "GxActor2D.h"
#include "KivWString.h"

class GxMoviePlayer;
class GxTexture;

class GxActor2DMovie : public GxActor2D {
 public:
  using PlayerFactory = GxMoviePlayer* (*)(const char* fileName);
  // Movies wider than this hold their alpha in the right half.
  static constexpr uint32_t kMaxPlainWidth = 1024;
  // How long render waits for a first frame before the movie is dropped.
  static constexpr uint32_t kFirstFrameWaitMs = 2000;

  GxActor2DMovie() = default;
  ~GxActor2DMovie() override;

  KIV_CLASS_ID(GxActor2DMovie)

  // The factory every later play() uses; null restores GxMoviePlayer::create.
  // Returns the previous one.
  static PlayerFactory setPlayerFactory(PlayerFactory factory);

  void setFile(const KivWString& name) { m_file = name; }
  KivWString getFile() const { return m_file; }
  // Without a file name only an existing player's rate becomes 1; otherwise
  // a player is made (when there is none) and set to rate 1.
  void play();
  // Deletes the player.
  void stop();
  bool isPlaying() const;
  // A finished (or dropped) movie loses its texture on one update and its
  // player on the next; a playing one is left alone.
  void update(float seconds) override;
  void reset() override;
  // Waits for a first frame (up to kFirstFrameWaitMs; a player that reports
  // finished ends the wait), copies a newer frame into the texture and draws
  // it in the display rectangle (0 by 0: the screen width at the movie's
  // aspect). A pending GL error is logged, never fatal.
  void render(const Matrix3D& viewProjection) override;

  GxTexture* getTexture() const { return m_pTexture; }
  GxMoviePlayer* getPlayer() const { return m_pPlayer; }

 private:
  bool playerDone() const;
  void release();
  // Waits for the first frame; false when there is none to draw.
  bool waitForFrame();
  // The texture for a frame of that size, remade when the size differs.
  void prepareTexture(uint32_t frameWidth, uint32_t frameHeight);
  // Copies a newer frame (or any after a lost context) into the texture's
  // pixels under the player's frame lock; false when there was nothing to copy.
  bool copyFrame();
  void uploadTexture();

  GxTexture* m_pTexture = nullptr;
  GxMoviePlayer* m_pPlayer = nullptr;
  KivWString m_file;
  // Display rectangle in the actor's space; 0 by 0 until first drawn.
  float m_x = 0.0f, m_y = 0.0f, m_width = 0.0f, m_height = 0.0f;
  bool m_gaveUp = false;
  bool m_copied = false;
  uint32_t m_copiedTotal = 0;
};
