// A sprite file (extension "sprite"): named frame animations, each an
// ordered list of cells, a cell being a pixel rectangle of a texture shown
// for a number of frames with its own reference pixel and transform. The
// post-load pass parses the XML into animations and drops the text. Cells
// take their pictures from loaded image resources, atlas regions or a
// numbered image sequence in a folder, or a movie; textures belong to their
// image resources, except the movie textures the resource makes for movie
// cells ("Cells" with "movie"), which it owns and deletes with its
// animations. A missing texture resource is replaced by
// "Common/TexNotFound.PNG". Problems of a file are logged ("ERROR:" or
// "WARNING:") and the element skipped. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "GxAnim.h"
#include "KivArray.h"
#include "KivMap.h"
#include "Matrix2D.h"
#include "Vector2.h"
#include "XmlResource.h"

class GxImageResource;
class GxMovieTexture;
class GxTexture;
class TiXmlElement;

class GxSpriteResource : public XmlResource {
 public:
  struct ResCell {
    GxTexture* texture = nullptr;  // not owned
    uint16_t x = 0, y = 0, width = 0, height = 0;
    int16_t framesPerCell = 1;  // -1 marks a movie cell (counted as 65535)
    Vector2 refpixel{0, 0};     // pivot from the rectangle's top left, minus the atlas trim
    Vector2 translate{0, 0};
    Vector2 scale{1, 1};
    float rotate = 0.0f;  // radians

    // The cell's local transform: a cell pixel p lands at
    // translate + scale x rotation x (p - refpixel).
    Matrix2D& getMatrix(Matrix2D& out) const;
  };

  // Settings read from XML and the cells; never played itself.
  class ResAnim : public GxAnim {
   public:
    // The index of the new cell.
    unsigned addCell(const ResCell& cell);
    // cellStarts[i] = the frames of the cells before i; frameCount = all.
    void computeCellStarts();
    // The cell shown at frame, null at or past frameCount.
    ResCell* getCell(uint32_t frame);
    uint32_t getTotalFrames() const { return m_frameCount; }
    unsigned getCellCount() const { return m_cells.count(); }
    ResCell& cellAt(unsigned i) { return m_cells[i]; }
    const KivArray<uint32_t>& getCellStarts() const { return m_cellStarts; }

   private:
    KivArray<ResCell> m_cells;
    uint32_t m_frameCount = 0;
    KivArray<uint32_t> m_cellStarts;
  };
  using AnimMap = KivMap<ResAnim*, KivWString>;

  GxSpriteResource() = default;
  // One animation "def" with one cell: the whole image of texture, one
  // frame, no transform.
  explicit GxSpriteResource(GxTexture* texture);
  ~GxSpriteResource() override;
  KIV_CLASS_NAME(GxSpriteResource)

  // Parses the document into animations, then releases the XML.
  void postLoad() override;
  // Deletes every animation and then the movie textures, then
  // XmlResource::unload.
  void unload() override;
  // Null pointers in every cell but movie cells (before the game unloads
  // the textures).
  void releaseCellTextures();
  // Reads the resource's file again and binds the current textures into the
  // cells of the animations the resource already has, counting cells as
  // postLoad made them; nothing else of the cells changes. Movie cells keep
  // their movie textures.
  void loadFromFile();

  const AnimMap& getAnimations() const { return m_animations; }
  ResAnim* findAnimation(const KivWString& id) const;

  static void registerExtensions();
  static constexpr const char* kTextureNotFound = "Common/TexNotFound.PNG";

 private:
  // The <GxSpriteResource> element of the parsed file; null (logged, and the
  // parsed document dropped) when the file has none.
  TiXmlElement* findSpriteRoot();
  // The pictures of one "Cells" element, in order. For a "movie" the one
  // picture is a new GxMovieImageResource over a new movie texture the
  // resource keeps; the caller deletes that wrapper.
  std::vector<GxImageResource*> gatherPictures(TiXmlElement* cells, const char* rootTexture,
                                               const char* animId);
  // Appends the cells of one picture to out.
  static void makeCells(GxImageResource* picture, TiXmlElement* cells, const char* animId,
                        std::vector<ResCell>& out);
  void deleteAnimations();

  AnimMap m_animations;
  std::vector<GxMovieTexture*> m_movieTextures;  // owned, made for movie cells
  bool m_reloading = false;
};
