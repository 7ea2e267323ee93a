/*
 * Plays a movie into a texture and draws that texture as a quad. play gets a player from the
 * factory that all movie actors share; render then waits for a first frame, copies a newer one
 * under the player's lock, uploads it and draws. update takes a finished movie apart. m_gaveUp
 * marks a player that delivered nothing in time, while m_copied and m_copiedTotal tell which frame
 * the texture already holds.
 */
#include "GxActor2DMovie.h"

#include <cstring>

#include "CXvidDecoder.h"
#include "GLCheck.h"
#include "GraphicsManager.h"
#include "GxMoviePlayer.h"
#include "GxTexture.h"
#include "KivLog.h"
#include "PlatformClock.h"
#include "SaturatingCast.h"
#include "Thread.h"

namespace {

GxMoviePlayer* defaultFactory(const char* fileName) { return GxMoviePlayer::create(fileName); }

GxActor2DMovie::PlayerFactory g_factory = &defaultFactory;

constexpr uint32_t kVirtualScreenWidth = 1024;
constexpr uint32_t kColourBits = 0x00FFFFFFu;

uint32_t load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

uint32_t minOf(uint32_t a, uint32_t b) { return a < b ? a : b; }

}  // namespace

GxActor2DMovie::PlayerFactory GxActor2DMovie::setPlayerFactory(PlayerFactory factory) {
  PlayerFactory previous = g_factory;
  // Null is replaced by the default here, so play can call g_factory without a test.
  g_factory = factory ? factory : &defaultFactory;
  return previous;
}

GxActor2DMovie::~GxActor2DMovie() { release(); }

void GxActor2DMovie::release() {
  delete m_pTexture;
  m_pTexture = nullptr;
  delete m_pPlayer;
  m_pPlayer = nullptr;
  m_gaveUp = false;
  m_copied = false;
}

void GxActor2DMovie::reset() {
  GxActor2D::reset();
  release();
}

void GxActor2DMovie::play() {
  if (m_file.length() == 0) {
    if (m_pPlayer) m_pPlayer->setRate(1.0f);
    return;
  }
  // An existing player is kept, so a new file name takes effect only once stop, reset or update
  // has removed the old player.
  if (m_pPlayer) return;
  // The factory may return null; playerDone then reports true and render draws nothing.
  m_pPlayer = g_factory(KivWStringToChar(m_file).c_str());
  m_gaveUp = false;
  m_copied = false;
  if (m_pPlayer) m_pPlayer->setRate(1.0f);
}

// The texture survives this call. Without a player playerDone is true, so the next update deletes
// it.
void GxActor2DMovie::stop() {
  delete m_pPlayer;
  m_pPlayer = nullptr;
  m_gaveUp = false;
}

bool GxActor2DMovie::playerDone() const { return !m_pPlayer || m_gaveUp || m_pPlayer->isFinished(); }

bool GxActor2DMovie::isPlaying() const { return !playerDone(); }

void GxActor2DMovie::update(float) {
  if (!playerDone()) return;
  if (m_pTexture) {
    delete m_pTexture;
    m_pTexture = nullptr;
    m_copied = false;
    return;
  }
  stop();
}

bool GxActor2DMovie::waitForFrame() {
  const uint32_t start = Platform::timeMs();
  GxMovieInfo info;
  GxMovieFrame frame;
  // Both the info and a frame must be there. The loop blocks the calling thread, sleeping between
  // tries.
  while (!m_pPlayer->getInfo(info) || !m_pPlayer->getFrame(frame)) {
    if (m_pPlayer->isFinished()) return false;
    if (Platform::timeMs() - start >= kFirstFrameWaitMs) {
      KIV_LOG("ERROR: GxActor2DMovie: no frame of \"%s\" after %u ms; the movie is dropped.",
              KivWStringToChar(m_file).c_str(), kFirstFrameWaitMs);
      m_pPlayer->stop();
      // Makes playerDone true, so later renders return at once instead of waiting the full time
      // again, and update can clear up.
      m_gaveUp = true;
      return false;
    }
    Thread::sleep(0.05f);
  }
  return true;
}

void GxActor2DMovie::prepareTexture(uint32_t frameWidth, uint32_t frameHeight) {
  // A 2048-wide frame gets a 1024-wide texture, its other 1024 columns being alpha; a frame of
  // exactly 1024 stays plain.
  const uint32_t width = frameWidth > kMaxPlainWidth ? frameWidth / 2 : frameWidth;
  if (m_pTexture && m_pTexture->getImageWidth() == width && m_pTexture->getImageHeight() == frameHeight)
    return;
  delete m_pTexture;
  m_pTexture = new GxTexture(width, frameHeight, false, true, false);
  // The new texture holds no picture yet, so copyFrame must not skip the frame as already copied.
  m_copied = false;
}

bool GxActor2DMovie::copyFrame() {
  // The ring slot must not change under the copy; the upload needs no lock.
  ScopedLock lock(m_pPlayer->frameMutex());
  GxMovieFrame frame;
  // The copy below works on 4-byte pixels, and a zero stride would make the row count divide by
  // zero.
  if (!m_pPlayer->getFrame(frame) || !frame.pixels || frame.bytesPerPixel != 4 || frame.stride == 0)
    return false;
  const uint32_t frameWidth = saturatingCast<uint32_t>(frame.width);
  const uint32_t frameHeight = saturatingCast<uint32_t>(frame.height);
  prepareTexture(frameWidth, frameHeight);
  // Skips the copy only if the GL texture is alive and already has this frame. After a lost
  // context the same frame is copied again, so that render uploads it.
  if (m_pTexture->hasLiveTexture() && m_copied && frame.readyTotal == m_copiedTotal) return false;
  uint8_t* target = m_pTexture->getPixels();
  if (!target) return false;
  const uint32_t textureWidth = m_pTexture->getTextureWidth();
  // The stride counts pixels. With stride 640 and 1228800 bytes the frame holds 1228800 / 2560 =
  // 480 rows, and no more are read.
  const uint32_t rows =
      minOf(minOf(m_pTexture->getImageHeight(), frameHeight), frame.size / (frame.stride * 4));
  // Recovers the choice made in prepareTexture: 2 * 1024 > 1024 is plain, 2 * 1024 > 2048 is not.
  const bool plain = 2 * m_pTexture->getImageWidth() > frameWidth;
  const uint32_t half = frameWidth / 2;
  // Columns clamped to the frame's row and the texture's, whatever they claim.
  const uint32_t columns =
      plain ? minOf(minOf(m_pTexture->getImageWidth(), frameWidth), frame.stride)
            : minOf(minOf(m_pTexture->getImageWidth(), half), frame.stride - minOf(half, frame.stride));
  for (uint32_t y = 0; y < rows; ++y) {
    const uint8_t* src = frame.pixels + size_t(y) * frame.stride * 4;
    uint8_t* dst = target + size_t(y) * textureWidth * 4;
    if (plain) {
      std::memcpy(dst, src, size_t(columns) * 4);
      // A plain movie is made opaque, whatever its fourth byte held.
      for (uint32_t x = 0; x < columns; ++x) dst[x * 4 + 3] = 0xFF;
      continue;
    }
    for (uint32_t x = 0; x < columns; ++x) {
      const uint32_t colour = load32(src + x * 4) & kColourBits;
      // The low byte of the right-half pixel becomes the top byte: colour 0x112233 with alpha
      // pixel 0x80 gives 0x80112233.
      store32(dst + x * 4, colour | (load32(src + (x + half) * 4) & 0xFFu) << 24);
    }
  }
  m_copied = true;
  m_copiedTotal = frame.readyTotal;
  return true;
}

void GxActor2DMovie::uploadTexture() {
  // A pending run of quads may still show this texture's last picture.
  GraphicsManager::getInstance()->flushQuads();
  // A texture of a lost context (or none yet) gets a new GL name before the
  // upload, never one that another texture may hold now.
  if (!m_pTexture->hasLiveTexture()) m_pTexture->createTexture();
  m_pTexture->upload();
}

void GxActor2DMovie::render(const Matrix3D& viewProjection) {
  if (playerDone()) return;
  if (!waitForFrame()) return;
  if (copyFrame()) uploadTexture();
  // No texture exists if the first frame was refused. If a later one is, the previous picture is
  // drawn again.
  if (!m_pTexture) return;
  Matrix2D world;
  getWorldMatrix(world);
  const uint32_t imageWidth = m_pTexture->getImageWidth();
  const uint32_t imageHeight = m_pTexture->getImageHeight();
  if (m_width == 0.0f && m_height == 0.0f && imageWidth && imageHeight) {
    m_x = m_y = 0.0f;
    m_width = float(kVirtualScreenWidth);
    // A 512 by 256 picture has aspect 2, so the height is 1024 / 2 = 512. A split movie counts
    // with its halved width.
    m_height = float(saturatingCast<int16_t>(m_width / (float(imageWidth) / float(imageHeight))));
  }
  const GLenum error = takeGLError();
  if (error != GL_NO_ERROR)
    KIV_LOG("OpenGL error 0x%04X in %s (%s:%d)", error, "GxActor2DMovie::render", __FILE__, 336);
  GraphicsManager* gm = GraphicsManager::getInstance();
  // The layer's matrix, not whatever the actor drawn before left behind.
  gm->setMVPMatrix(viewProjection);
  gm->drawTexturedQuad(m_pTexture, 0, 0, saturatingCast<int16_t>(float(imageWidth)),
                       saturatingCast<int16_t>(float(imageHeight)), saturatingCast<int16_t>(m_x),
                       saturatingCast<int16_t>(m_y), saturatingCast<int16_t>(m_width),
                       saturatingCast<int16_t>(m_height), &world, m_colour[3], m_colour[0], m_colour[1],
                       m_colour[2], m_colorBlend);
}
