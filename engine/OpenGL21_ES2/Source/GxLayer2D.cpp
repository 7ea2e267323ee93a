/*
 * Updates and draws a list of actors it does not own. Listing and unlisting keep each actor's
 * layer pointer in step with the list, and a removal counter lets a running walk notice
 * departures. Drawing takes one matrix from a camera, then per actor binds the shader, sets blend
 * state when it changes and renders. The manager's queued quads are flushed around actors that
 * draw by themselves, which keeps the list order on screen.
 */
#include "GxLayer2D.h"

#include <GLES2/gl2.h>

#include "GLCheck.h"
#include "GraphicsManager.h"
#include "GxRenderedTexture.h"
#include "KivAssert.h"
#include "KivLog.h"
#include "ShaderGLSL.h"

GxLayer2D::GxLayer2D() : m_pCamera(new GxCamera3DData) {
  setScreenCount(1);
  clearActors();
}

GxLayer2D::~GxLayer2D() {
  // Must come before the delete, because clearActors still writes to the camera.
  clearActors();
  delete m_pCamera;
}

bool GxLayer2D::contains(GxActor2D* actor) const {
  auto* node = m_actors.find(actor);
  return node && node != m_actors.sentinel();
}

bool GxLayer2D::addActor(GxActor2D* actor) {
  if (!actor || contains(actor)) return true;
  if (actor->getLayer() && actor->getLayer() != this) {
    KIV_ASSERT(false, "The GxActor2D already belongs to another GxLayer2D");
    return true;
  }
  m_actors.pushBack(actor);
  actor->setLayer(this);
  return true;
}

bool GxLayer2D::removeActor(GxActor2D* actor) {
  if (!m_actors.remove(actor)) return false;
  ++m_removals;
  actor->setLayer(nullptr);
  return true;
}

void GxLayer2D::insertActor(GxActor2D* actor, GxActor2D* before) {
  if (!actor) return;
  // Removed first so that the actor is not listed twice. If before is the actor itself, the search
  // below no longer finds it and the actor goes to the end.
  removeActor(actor);
  auto* node = before ? m_actors.find(before) : nullptr;
  if (node && node != m_actors.sentinel())
    m_actors.insertBefore(actor, node);
  else
    m_actors.pushBack(actor);
  actor->setLayer(this);
}

void GxLayer2D::clearActors() {
  for (GxActor2D* a : m_actors) a->setLayer(nullptr);
  m_actors.clear();
  // Makes a walk in progress check membership for the rest of its snapshot.
  ++m_removals;
  GxCamera3D camera = getCamera();
  camera.setOrtho(0, 0, 1024, 768, -1000, 1000);
  camera.setViewport(0, 0, 1024, 768);
}

std::vector<GxActor2D*> GxLayer2D::snapshot(bool backToFront) const {
  std::vector<GxActor2D*> out;
  out.reserve(m_actors.count());
  if (backToFront)
    for (auto* n = m_actors.back(); n != m_actors.sentinel(); n = n->prev) out.push_back(n->value);
  else
    for (GxActor2D* a : m_actors) out.push_back(a);
  return out;
}

void GxLayer2D::update(float seconds) {
  const uint32_t stamp = m_removals;
  for (GxActor2D* a : snapshot(false))
    if (stamp == m_removals || contains(a)) a->update(seconds);
}

void GxLayer2D::preRender(GraphicsManager*) {
  const GxRenderedTexture* target = getRenderTarget();
  if (!target) return;
  const float w = float(target->getImageWidth()), h = float(target->getImageHeight());
  GxCamera3D camera = getCamera();
  // One unit becomes one target pixel: a 512 by 256 image gets a 512 by 256 projection and
  // viewport. This outlasts the pass, until the camera is set again.
  camera.setOrtho(0, 0, w, h, -1000, 1000);
  camera.setViewport(0, 0, w, h);
}

namespace {

void applyBlendMode(uint8_t mode, bool intoTarget) {
  switch (mode) {
    case 0:
      // Drawing front to back: with alpha 0.6 already stored, the actor behind adds 0.4 of its
      // colour to 0.6 of the stored colour, and the alphas are summed.
      if (intoTarget)
        KIV_GL(glBlendFuncSeparate(GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA, GL_ONE, GL_ONE));
      else
        KIV_GL(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
      break;
    case 1:
      KIV_GL(glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE));
      break;
    case 3:
      KIV_GL(glBlendFunc(GL_DST_COLOR, GL_ZERO));
      break;
    case 4:
      // Colours add. For alpha, the colour factors stand for alpha values, so 0.5 onto 0.8 gives
      // 0.5 x 0.8 + 0.8 x 0.5 = 0.8.
      KIV_GL(glBlendFuncSeparate(GL_ONE, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR));
      break;
    case 5:
      KIV_GL(glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA));
      break;
    default:  // 2 ("sub") and unknown modes keep the previous function
      break;
  }
}

}  // namespace

void GxLayer2D::render(GxLayer2D* view) {
  KIV_GL(glDisable(GL_CULL_FACE));
  KIV_GL(glDisable(GL_DEPTH_TEST));
  KIV_GL(glEnable(GL_BLEND));
  Matrix3D viewProjection;
  GxLayer2D* cameraLayer = view ? view : this;
  cameraLayer->m_pCamera->apply(cameraLayer, &viewProjection, nullptr);
  const bool intoTarget = hasRenderTarget();
  GraphicsManager* gm = GraphicsManager::getInstance();
  // Made once: every actor of every frame sets it.
  static const KivWString kCombineMode("u_colorCombineMode");
  gm->flushQuads();
  gm->forgetLayerState();
  auto drawOne = [&](GxActor2D* actor) {
    if (!actor->isVisible()) return;
    actor->bindShader();
    ShaderGLSL* shader = gm->getCurrentShader();
    // Blending and the combine uniform change only between runs of quads.
    const uint32_t modes =
        uint32_t(actor->getBlendMode()) | uint32_t(intoTarget) << 8 | uint32_t(actor->getColorBlend()) << 16;
    // The key holds the blend mode, the target flag at bit 8 and the combine mode from bit 16:
    // blend 1 into a target with combine 2 is 0x20101.
    if (gm->beginLayerStateChange(modes, shader)) {
      applyBlendMode(actor->getBlendMode(), intoTarget);
      if (shader) shader->setInt(kCombineMode, actor->getColorBlend());
    }
    if (actor->drawsOnlyThroughManager()) {
      actor->render(viewProjection);
      return;
    }
    // Quads queued by earlier actors must land before this one, and its own before the next. The
    // remembered state is dropped because the actor may have changed GL itself.
    gm->flushQuads();
    actor->render(viewProjection);
    gm->flushQuads();
    gm->forgetLayerState();
  };
  const uint32_t stamp = m_removals;
  for (GxActor2D* a : snapshot(intoTarget))
    if (stamp == m_removals || contains(a)) drawOne(a);
  gm->flushQuads();
  gm->forgetLayerState();
  gm->setShader("Default");
  const GLenum error = takeGLError();
  if (error != GL_NO_ERROR)
    KIV_LOG("OpenGL error 0x%04X in %s (%s:%d)", error, "GxLayer2D::render", __FILE__, 232);
}
