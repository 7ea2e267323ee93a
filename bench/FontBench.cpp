// Texture fonts on a surfaceless 1024x768 pbuffer (run with LP_NUM_THREADS=8
// and MESA_GLES_VERSION_OVERRIDE=2.0):
//  (a) glyph cache fill: a fresh DejaVu Sans 24 pt font measuring a text of
//      200 different glyphs, beside a raw FreeType loop over the same glyphs
//      (FT_Load_Glyph with the font's flags, FT_Render_Glyph,
//      glTexSubImage2D into one alpha texture);
//  (b) text draw: 50 text actors of 40 characters and one 500-character
//      wrapped paragraph per frame, beside a raw loop drawing the same glyph
//      quads from the same atlas in one draw.
// Each timed pass is checked: the fill made 200 glyphs, the frame drew quads.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchScene.h"
#include "Pbuffer.h"
#include "DataWiring.h"
#include "FTLayout.h"
#include "FTLibrary.h"
#include "FTTextureFont.h"
#include "FTTextureGlyph.h"
#include "GraphicsManager.h"
#include "GraphicsWiring.h"
#include "GxActor2DText.h"
#include "GxFont.h"
#include "GxLayer2D.h"
#include "GxPresenter.h"
#include "ShaderGLSL.h"
#include "ShaderMap.h"
#include "Thread.h"

namespace {

// Lit pixels in the rows of the first text lines (the drawn frame is checked,
// not only timed).
int litPixels() {
  std::vector<uint8_t> rgba(1024 * 64 * 4);
  // glReadPixels counts rows from the bottom, so starting at 768 - 64 reads the top 64 rows of the
  // frame.
  glReadPixels(0, 768 - 64, 1024, 64, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  int lit = 0;
  // The step of 4 visits each pixel once and tests its red alone; a glyph edge blended to 128 or
  // less does not count.
  for (size_t i = 0; i < rgba.size(); i += 4) lit += rgba[i] > 128;
  return lit;
}

// A file that cannot be opened gives an empty string, which Scene turns into ok = false.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// 200 different characters: printable ASCII, then Latin-1 and Cyrillic.
std::u16string glyphText() {
  std::u16string text;
  // ASCII gives 94 characters (0x21 to 0x7E, no space), Latin-1 gives 56 (0xC0 to 0xF7, stopped at
  // 150) and Cyrillic 50 (0x410 to 0x441): the 200 that the checks and rates below count on.
  for (char16_t c = 0x21; c < 0x7F; ++c) text += c;
  for (char16_t c = 0xC0; c < 0x100 && text.size() < 150; ++c) text += c;
  for (char16_t c = 0x410; text.size() < 200; ++c) text += c;
  return text;
}

// The GL context, shader and face bytes shared by the four benchmarks, built at the first get().
// pbuffer is declared first so that it is destroyed last, after the shader. Without a shader or a
// readable face ok stays false, and the benchmarks skip.
struct Scene {
  Pbuffer pbuffer;
  std::vector<unsigned char> face;
  std::unique_ptr<ShaderGLSL> shader;
  bool ok = false;
  Scene() {
    shader.reset(openBenchGL(pbuffer, "DefaultFont"));
    if (!shader) return;
    ShaderMap::add(shader.get());
    const std::string bytes = readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    face.assign(bytes.begin(), bytes.end());
    GraphicsManager::getInstance()->setShader("DefaultFont");
    ok = face.size() > 1000;
  }
  static Scene& get() {
    static Scene scene;
    return scene;
  }
};

void BM_GlyphCacheFill(benchmark::State& state) {
  Scene& scene = Scene::get();
  if (!scene.ok) return state.SkipWithError("no GL or face");
  const std::u16string text = glyphText();
  for (auto _ : state) {
    // Made anew in each pass, so that no glyph is left over from the last one; making and
    // destroying the font is timed, as opening and closing the face is in the raw loop.
    FTTextureFont font(scene.face.data(), scene.face.size());
    font.CharMap(FT_ENCODING_UNICODE);
    font.FaceSize(24, 72);
    font.BBox(text.c_str());
    glFinish();
    if (font.AtlasCount() != 1) return state.SkipWithError("no atlas");
  }
  // Untimed: a font filled the same way has every glyph.
  FTTextureFont font(scene.face.data(), scene.face.size());
  font.CharMap(FT_ENCODING_UNICODE);
  font.FaceSize(24, 72);
  font.BBox(text.c_str());
  for (char16_t c : text) {
    // Advance gets a zero-terminated string of one character, so a single missing glyph cannot
    // hide in the width of the whole text.
    const char16_t one[2] = {c, 0};
    if (font.Advance(one) <= 0) return state.SkipWithError("glyphs missing");
  }
  state.counters["glyphs/s"] =
      benchmark::Counter(double(state.iterations()) * 200, benchmark::Counter::kIsRate);
}

void BM_RawGlyphCacheFill(benchmark::State& state) {
  Scene& scene = Scene::get();
  if (!scene.ok) return state.SkipWithError("no GL or face");
  const std::u16string text = glyphText();
  const FT_Library library = *FTLibrary::Instance().GetLibrary();
  for (auto _ : state) {
    FT_Face face = nullptr;
    // FreeType reads the face from this memory without copying it, so the bytes must stay in place
    // until FT_Done_Face.
    FT_New_Memory_Face(library, scene.face.data(), FT_Long(scene.face.size()), 0, &face);
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    // The size is in 1/64 points: 24 * 64 at 72 dpi gives 24 pixels per em, and the width of 0
    // means the same as the height.
    FT_Set_Char_Size(face, 0, 24 * 64, 72, 72);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    std::vector<unsigned char> zeros(8192 * 64, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, 8192, 64, 0, GL_ALPHA, GL_UNSIGNED_BYTE, zeros.data());
    // Glyph rows are one byte per pixel with no padding; under GL's default alignment of 4, a
    // bitmap 13 pixels wide would be read as rows of 16 bytes and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int x = 3, made = 0;
    for (char16_t c : text) {
      // FreeType returns nonzero on failure; such a glyph is not counted, so the check for 200
      // after the loop catches it.
      if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) continue;
      if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) continue;
      const FT_Bitmap& b = face->glyph->bitmap;
      if (b.width && b.rows && x + int(b.width) < 8192)
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, 3, GLsizei(b.width), GLsizei(b.rows), GL_ALPHA, GL_UNSIGNED_BYTE,
                        b.buffer);
      x += int(b.width) + 3;
      ++made;
    }
    glFinish();
    glDeleteTextures(1, &texture);
    FT_Done_Face(face);
    if (made != 200) return state.SkipWithError("glyphs missing");
  }
  state.counters["glyphs/s"] =
      benchmark::Counter(double(state.iterations()) * 200, benchmark::Counter::kIsRate);
}

// The frame of (b): 50 one-line actors and one wrapped paragraph.
struct TextFrame {
  // Given back through release(), not delete. Members are destroyed in reverse order, so the
  // actors go first, then the layer, the font and its info, and this shared font last.
  std::unique_ptr<GxSharedFont, void (*)(GxSharedFont*)> shared{nullptr,
                                                                [](GxSharedFont* f) { f->release(); }};
  GxFontInfo info;
  std::unique_ptr<GxFont> font;
  GxLayer2D layer;
  std::vector<std::unique_ptr<GxActor2DText>> actors;
  explicit TextFrame(Scene& scene) {
    auto bytes = std::make_shared<const std::vector<unsigned char>>(scene.face);
    shared.reset(new GxSharedFont(bytes, nullptr, KivWString("bench"), FONT_TEXTURE));
    shared->applySize(24);
    info.shared = shared.get();
    font = std::make_unique<GxFont>(&info);
    std::string paragraph;
    while (paragraph.size() < 500) paragraph += "The quick brown fox jumps over the lazy dog. ";
    // The sentence is 45 characters with its space, so the loop stops at 540 and this cuts the
    // text to exactly 500.
    paragraph.resize(500);
    for (int i = 0; i < 51; ++i) {
      actors.push_back(std::make_unique<GxActor2DText>());
      GxActor2DText& a = *actors.back();
      a.setFont(font.get());
      if (i < 50) {
        // Each line starts three characters after the one before, from 0 up to 147 for the last,
        // so all 40 characters lie within the paragraph.
        a.getText() = KivWString(paragraph.substr(size_t(i) * 3 % 400, 40).c_str());
        // Two columns, at x 10 and 510, of 25 rows 15 apart: actor 7 goes to (510, 55). The last
        // row is at y 370, above the paragraph at 420.
        a.setPosition(Vector2(float(10 + (i % 2) * 500), float(10 + (i / 2) * 15)));
      } else {
        a.getText() = KivWString(paragraph.c_str());
        a.setLayoutMode(1);
        a.setLineLength(600);
        a.setPosition(Vector2(200, 420));
      }
      // BM_RawTextDraw reads the layouts without running a manager frame, so this is the only
      // update the actors get before that capture.
      a.update(0);
      layer.addActor(&a);
    }
  }
};

void BM_TextDraw(benchmark::State& state) {
  Scene& scene = Scene::get();
  if (!scene.ok) return state.SkipWithError("no GL or face");
  TextFrame frame(scene);
  GraphicsManager* gm = GraphicsManager::getInstance();
  gm->addLayer(&frame.layer);
  gm->update(16);  // the glyphs are made in the untimed first frame
  for (auto _ : state) {
    gm->update(16);
    glFinish();
  }
  // The layer belongs to the local frame, so it must leave the manager before any return below
  // destroys it.
  gm->removeLayer(&frame.layer);
  if (litPixels() < 1000) return state.SkipWithError("nothing drawn");
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RawTextDraw(benchmark::State& state) {
  Scene& scene = Scene::get();
  if (!scene.ok) return state.SkipWithError("no GL or face");
  TextFrame frame(scene);
  // The quads the engine queues for the same frame, captured once.
  GraphicsManager* gm = GraphicsManager::getInstance();
  GxGlyphBatch& batch = gm->getGlyphBatch();
  std::vector<float> vertices;
  // The cast is unchecked: it relies on the shared font having been made with FONT_TEXTURE.
  auto* fontObject = static_cast<FTTextureFont*>(frame.font->getFontObject());
  for (auto& actor : frame.actors) {
    batch.begin(4096);
    FTTextureGlyph::ResetActiveTexture();
    Matrix2D world;
    actor->getWorldMatrix(world);
    if (actor->getLayout())
      actor->getLayout()->Render(actor->getText().view().data());
    else
      fontObject->Render(actor->getText().view().data());
    // The batch counts quads, each of four vertices holding x, y and two texture coordinates.
    for (int i = 0; i < batch.count * 4; ++i) {
      const float* v = batch.data + i * 4;
      // The glyph's y is negated before the actor's world transform, which puts the vertices in
      // the y-down pixel space that the matrix in the timed loop expects.
      const Vector2 p = world.transformPoint(Vector2(v[0], -v[1]));
      vertices.insert(vertices.end(), {p.x, p.y, v[2], v[3]});
    }
    // Emptied so that these quads are not left queued once they have been copied.
    batch.count = 0;
  }
  const int quads = int(vertices.size() / 16);
  // The frame holds 50 * 40 + 500 = 2,500 characters, so fewer than 2,000 quads means that text
  // was lost. A single atlas is required because the loop binds one texture for its one draw.
  if (quads < 2000 || fontObject->AtlasCount() != 1) return state.SkipWithError("frame not captured");
  std::vector<uint16_t> idx(size_t(quads) * 6);
  for (int i = 0; i < quads; ++i) {
    // 16-bit indices are enough: 2,500 quads use 10,000 vertices. Quad 1 starts at vertex 4 and
    // becomes the triangles 4, 5, 6 and 4, 6, 7.
    const uint16_t b = uint16_t(i * 4);
    const uint16_t q[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
    std::copy(q, q + 6, idx.begin() + ptrdiff_t(i) * 6);
  }
  ShaderGLSL* shader = scene.shader.get();
  for (auto _ : state) {
    scene.pbuffer.swapBuffers();
    // What the engine's frame start clears.
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    shader->resetState();
    glUseProgram(shader->getProgram());
    // Column by column, this maps pixels to clip space with y down: (0, 0) goes to (-1, 1) and
    // (512, 384) to (0, 0).
    const float m[16] = {2.0f / 1024, 0, 0, 0, 0, -2.0f / 768, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    glUniformMatrix4fv(shader->getBuiltinLocation(ShaderGLSL::MVP_MATRIX), 1, GL_FALSE, m);
    glUniform4f(shader->getBuiltinLocation(ShaderGLSL::COLOUR), 1, 1, 1, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, fontObject->Atlas(0));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(2);
    // Position and texture coordinates are interleaved, 16 bytes per vertex, the second pair
    // starting two floats in. GL reads this client memory at the draw, so the vector must not
    // change before then.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, vertices.data());
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 16, vertices.data() + 2);
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, idx.data());
    glFinish();
  }
  if (litPixels() < 1000) return state.SkipWithError("nothing drawn");
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["quads"] = quads;
}

}  // namespace

// Wall time is used because rendering may run on the driver's own threads, which the calling
// thread's CPU time would miss; the rate counters are divided by it too.
BENCHMARK(BM_GlyphCacheFill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawGlyphCacheFill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextDraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawTextDraw)->Unit(benchmark::kMillisecond)->UseRealTime();
