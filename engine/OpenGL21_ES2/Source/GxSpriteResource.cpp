/*
 * Builds named frame animations from a sprite document and answers which cell shows at a given
 * frame. For each "Cells" element, gatherPictures finds the images and makeCells cuts them into
 * rectangles, which postLoad appends to the animation before the cell starts are summed. A later
 * loadFromFile walks the same elements again, but only puts texture pointers back into existing
 * cells, typically after releaseCellTextures has cleared them. Cells borrow their textures, so
 * whoever unloads those must clear the pointers first; movie textures are the exception and live
 * as long as the animations.
 */
#include "GxSpriteResource.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>

#include "ClassHash.h"
#include "GxAtlasImageResource.h"
#include "GxImageResource.h"
#include "GxMovieImageResource.h"
#include "GxMovieTexture.h"
#include "GxTexture.h"
#include "IOFile.h"
#include "KivList.h"
#include "KivLog.h"
#include "Memory.h"
#include "ResourceManager.h"
#include "StringUtils.h"
#include "ValueParsing.h"
#include "XMLActorLoader.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// The attribute's text; null when absent or empty.
const char* valueOf(const TiXmlElement* e, const char* name) {
  const char* v = e->Attribute(name);
  return v && *v ? v : nullptr;
}

// An empty attribute counts as absent and gives the fallback, not 0.
int intOr(const TiXmlElement* e, const char* name, int fallback) {
  const char* v = valueOf(e, name);
  return v ? stringToInt(v) : fallback;
}

// The fallback is a copy, so parsing straight into it leaves the caller's value alone.
Vector2 vectorOr(const TiXmlElement* e, const char* name, Vector2 fallback) {
  const char* v = valueOf(e, name);
  if (v) parseVector2(fallback, v);
  return fallback;
}

// The std::string takes its own copy of the characters before the temporary conversion result is
// destroyed.
std::string utf8(const KivWString& s) { return KivWStringToChar(s).c_str(); }

// min(a, b) on signed 32-bit values, kept in 16 bits.
uint16_t min16(int32_t a, int32_t b) { return uint16_t(std::min(a, b)); }

}  // namespace

// Cells ------------------------------------------------------------------

Matrix2D& GxSpriteResource::ResCell::getMatrix(Matrix2D& out) const {
  // Any old content of out is dropped. With translate (100, 50), scale 2, refpixel (8, 8) and no
  // rotation, cell pixel (10, 8) lands at (104, 50).
  out = Matrix2D();
  out.translate(translate);
  if (scale.x != 1.0f || scale.y != 1.0f) out.scale(scale);
  out.translate(-refpixel.x, -refpixel.y);
  if (rotate != 0.0f) {
    // Moving by refpixel cancels the step just above, so the rotation works in the unshifted space
    // and the pivot is subtracted once, after it in the chain. The result is translate, scale,
    // rotate, minus refpixel, as the header states.
    out.translate(refpixel);
    out.rotate(rotate);
    out.translate(-refpixel.x, -refpixel.y);
  }
  return out;
}

unsigned GxSpriteResource::ResAnim::addCell(const ResCell& cell) { return m_cells.add(cell); }

// Must run after the last addCell, since getCell searches these starts. Cells of 2, 3 and 1 frames
// get the starts 0, 2 and 5, with 6 frames in all.
void GxSpriteResource::ResAnim::computeCellStarts() {
  m_cellStarts.setSize(m_cells.count());
  uint32_t total = 0;
  for (unsigned i = 0; i < m_cells.count(); ++i) {
    m_cellStarts[i] = total;
    // The unsigned cast turns a movie cell's -1 into 65535 frames; added as a signed value it
    // would shrink the total.
    total += uint16_t(m_cells[i].framesPerCell);
  }
  m_frameCount = total;
}

// Binary search for the last cell whose start is not past frame. With starts 0, 2, 5 and frame 4,
// mid 1 moves lo to 1, then mid 2 moves hi to 1, and cell 1 is returned. A cell of 0 frames shares
// its start with the next cell and so is passed over.
GxSpriteResource::ResCell* GxSpriteResource::ResAnim::getCell(uint32_t frame) {
  const unsigned count = m_cells.count();
  if (frame >= m_frameCount || count == 0) return nullptr;
  if (count == 1) return &m_cells[0];
  unsigned lo = 0, hi = count - 1;
  while (hi != lo) {
    // Rounds up, because lo = mid must make progress: with lo 0 and hi 1, rounding down would give
    // mid 0 again and the loop would never end.
    const unsigned mid = lo + (hi - lo + 1) / 2;
    if (m_cellStarts[mid] > frame)
      hi = mid - 1;
    else
      lo = mid;
  }
  return &m_cells[lo];
}

// The resource ------------------------------------------------------------

GxSpriteResource::GxSpriteResource(GxTexture* texture) {
  auto* anim = new ResAnim;
  ResCell cell;
  cell.texture = texture;
  cell.width = texture ? uint16_t(texture->getImageWidth()) : 0;
  cell.height = texture ? uint16_t(texture->getImageHeight()) : 0;
  anim->addCell(cell);
  anim->computeCellStarts();
  m_animations.insert(anim, "def");
}

GxSpriteResource::~GxSpriteResource() { deleteAnimations(); }

void GxSpriteResource::deleteAnimations() {
  // Deleting the values leaves the map's nodes intact for next; clear then removes them with their
  // dangling pointers.
  for (auto* n = m_animations.first(); n; n = m_animations.next(n)) delete n->value;
  m_animations.clear();
  // After the animations, whose cells point at them.
  for (GxMovieTexture* texture : m_movieTextures) delete texture;
  m_movieTextures.clear();
}

void GxSpriteResource::unload() {
  // Re-reading the file replaces the document only.
  if (!m_reloading) deleteAnimations();
  XmlResource::unload();
}

GxSpriteResource::ResAnim* GxSpriteResource::findAnimation(const KivWString& id) const {
  const auto* n = m_animations.find(id);
  return n ? n->value : nullptr;
}

void GxSpriteResource::registerExtensions() {
  ResourceManager::getInstance()->addResourceType(classNameHash("GxSpriteResource"), "sprite");
}

// Sizes, frame counts and transforms stay, so an animation keeps its timing while its textures are
// gone.
void GxSpriteResource::releaseCellTextures() {
  for (auto* n = m_animations.first(); n; n = m_animations.next(n))
    for (unsigned i = n->value->getCellCount(); i-- > 0;) {
      // Movie textures are the resource's own and are not read again.
      ResCell& cell = n->value->cellAt(i);
      if (cell.framesPerCell != -1) cell.texture = nullptr;
    }
}

// Tries the sources in a fixed order: the numbered folder, then the movie, then a single texture.
// A folder that yields no usable picture falls through to the next source, while a folder without
// an extension ends the search with nothing.
std::vector<GxImageResource*> GxSpriteResource::gatherPictures(TiXmlElement* cells, const char* rootTexture,
                                                               const char* animId) {
  std::vector<GxImageResource*> pictures;
  ResourceManager* rm = ResourceManager::getInstance();
  const char* folder = cells->Attribute("folder");
  if (folder && *folder) {
    const char* extension = valueOf(cells, "extension");
    if (!extension) return pictures;  // the element counts for nothing
    const bool reverse = stringToBool(cells->Attribute("reverse") ? cells->Attribute("reverse") : "");
    KivList<KivResource*>* found = rm->listResources(folder, extension, false);
    // One slot for each file found, so a sequence numbered from 0 fills them exactly whatever
    // order the listing has.
    std::vector<KivResource*> slots(found ? found->count() : 0, nullptr);
    const size_t size = slots.size();
    if (!found) found = new KivList<KivResource*>;
    for (KivResource* r : *found) {
      // The listed id without its extension; the number after its last ".".
      const KivWString id = r->getMapEntry() ? r->getMapEntry()->key : KivWString();
      int dot = int(id.length()) - 1;
      while (dot >= 0 && id.charAt(dot) != u'.' && id.charAt(dot) != u'/') --dot;
      // The search also stops at a slash, so a dot in a folder name is not taken for an extension.
      // An id ending in "walk.3.png" has the stem "walk.3" and the number 3.
      const KivWString stem = dot >= 0 && id.charAt(dot) == u'.' ? id.substring(0, dot) : id;
      const uint32_t number = uint32_t(getFileExtension(stem).toInt());
      // Numbers beyond the slots are appended. Four files numbered 1 to 4 in forward order fill
      // slots 1 to 3, then 4 goes to the end; the empty slot 0 is skipped below.
      if (number < size)
        slots[reverse ? size - 1 - number : number] = r;
      else
        slots.push_back(r);
    }
    // Frees the list alone; the resources in it are still used through slots.
    delete found;
    for (size_t i = 0; i < slots.size(); ++i) {
      if (!slots[i]) continue;
      auto* image = dynamic_cast<GxImageResource*>(slots[i]);
      if (!image || !image->getTexture()) {
        KIV_LOG("ERROR: Unable to find the texture [%d] for GxSpriteResource Animation Cell \"%s\" - Skipped",
                int(i), animId);
        continue;
      }
      pictures.push_back(image);
    }
    if (!pictures.empty()) return pictures;
  }
  if (const char* movie = valueOf(cells, "movie")) {
    // The resource owns the movie texture; the wrapper only shows it.
    auto* texture = new GxMovieTexture(movie, uint32_t(intOr(cells, "width", 300)),
                                       uint32_t(intOr(cells, "height", 300)));
    // Recorded at once, so that deleteAnimations frees it however the rest of the parsing goes.
    m_movieTextures.push_back(texture);
    pictures.push_back(new GxMovieImageResource(texture));
    return pictures;
  }
  const char* name = valueOf(cells, "texture");
  // An element without its own texture inherits the one on the root element; without either, an
  // empty name is looked up.
  if (!name) name = rootTexture ? rootTexture : "";
  auto* image = dynamic_cast<GxImageResource*>(rm->getResource(name));
  if (!image || !image->getTexture()) {
    KIV_LOG(
        "ERROR: Unable to find the texture resource \"%s\" for GxSpriteResource Animation \"%s\" - Skipped",
        name, animId);
    if (!image) image = dynamic_cast<GxImageResource*>(rm->getResource(kTextureNotFound));
  }
  if (image && image->getTexture()) pictures.push_back(image);
  return pictures;
}

// Cuts a picture either by its explicit "coordinates" list or, without one, by an even table. The
// settings shared by its cells are gathered in base first, and rectangles are relative to the
// picture, so an atlas region behaves like a separate image.
void GxSpriteResource::makeCells(GxImageResource* picture, TiXmlElement* cells, const char* animId,
                                 std::vector<ResCell>& out) {
  GxTexture* texture = picture->getTexture();
  int32_t x0 = 0, y0 = 0;
  int32_t w = int32_t(std::min<uint32_t>(texture->getImageWidth(), 0x7FFFFFFF));
  int32_t h = int32_t(std::min<uint32_t>(texture->getImageHeight(), 0x7FFFFFFF));
  Vector2 trim{0, 0};
  // The exact class id is compared, which is what makes the static_cast valid. From here x0, y0, w
  // and h describe the region inside the larger texture.
  if (picture->getClassID() == classNameHash("GxAtlasImageResource")) {
    auto* region = static_cast<GxAtlasImageResource*>(picture);
    x0 = region->getX(), y0 = region->getY(), w = region->getWidth(), h = region->getHeight();
    trim = Vector2{float(region->getXOffset()), float(region->getYOffset())};
  }
  ResCell base;
  base.texture = texture;
  base.framesPerCell = int16_t(valueOf(cells, "movie") ? -1 : intOr(cells, "framesPerCell", 1));
  base.refpixel = vectorOr(cells, "refpixel", {0, 0});
  // The reference pixel is given for the untrimmed image: (32, 32) with a trim of (5, 3) becomes
  // (27, 29) in the stored rectangle.
  base.refpixel = Vector2{base.refpixel.x - trim.x, base.refpixel.y - trim.y};
  const char* rotate = valueOf(cells, "rotate");
  base.rotate = rotate ? stringToFloat(rotate) * kDegreesToRadians : 0.0f;
  base.translate = vectorOr(cells, "translate", {0, 0});
  base.scale = vectorOr(cells, "scale", {1, 1});

  if (const char* coordinates = valueOf(cells, "coordinates")) {
    const KivWString text(coordinates);
    const unsigned n = text.countFields(',');
    if (n % 4 != 0)
      KIV_LOG(
          "WARNING: Number of coordinates specified for the cell in <Animation id=\"%s\"> is not a multiple "
          "of 4",
          animId);
    // A trailing incomplete group is ignored, so 6 numbers make one cell.
    for (unsigned k = 0; k + 4 <= n; k += 4) {
      const int32_t x = uint16_t(text.getField(int(k), ',').toInt());
      const int32_t y = uint16_t(text.getField(int(k + 1), ',').toInt());
      const int32_t cw = uint16_t(text.getField(int(k + 2), ',').toInt());
      const int32_t ch = uint16_t(text.getField(int(k + 3), ',').toInt());
      ResCell cell = base;
      // The corner is held inside the picture and the size is cut at its far edge. In a region
      // with x0 100 and w 64, x 50 and width 32 give cell.x 150 and width min(32, 64 - 150 + 100)
      // = 14.
      cell.x = uint16_t(x0 + std::min(x, w - 1));
      cell.y = uint16_t(y0 + std::min(y, h - 1));
      cell.width = min16(cw, w - cell.x + x0);
      cell.height = min16(ch, h - cell.y + y0);
      out.push_back(cell);
    }
    return;
  }
  const int32_t tableLeft = uint16_t(intOr(cells, "tableLeft", 0));
  const int32_t tableTop = uint16_t(intOr(cells, "tableTop", 0));
  const int32_t tableWidth = uint16_t(intOr(cells, "tableWidth", w));
  const int32_t tableHeight = uint16_t(intOr(cells, "tableHeight", h));
  const int32_t rows = uint16_t(intOr(cells, "tableRows", 1));
  const int32_t cols = uint16_t(intOr(cells, "tableCols", 1));
  const uint16_t left = uint16_t(x0 + std::min(tableLeft, w - 1));
  const uint16_t top = uint16_t(y0 + std::min(tableTop, h - 1));
  const uint16_t tw = min16(tableWidth, w - left + x0);
  const uint16_t th = min16(tableHeight, h - top + y0);
  // Also keeps the divisions below from dividing by zero.
  if (!rows || !cols || !tw || !th) {
    KIV_LOG("WARNING: 0 specified for table coordinates for cell in Animation \"%s\" - Skipping", animId);
    return;
  }
  // Whole pixels only: a table 100 wide with 3 columns gives cells 33 wide and leaves the last
  // pixel column unused.
  const uint16_t cw = uint16_t(tw / cols), ch = uint16_t(th / rows);
  // Row by row, left to right; this order is the playing order of the cells.
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < cols; ++c) {
      ResCell cell = base;
      cell.x = uint16_t(left + c * cw);
      cell.y = uint16_t(top + r * ch);
      cell.width = cw;
      cell.height = ch;
      out.push_back(cell);
    }
  }
}

TiXmlElement* GxSpriteResource::findSpriteRoot() {
  TiXmlElement* root = findElement("GxSpriteResource", KivWString());
  if (!root) {
    KIV_LOG("No <GxSpriteResource> element found in the sprite resource \"%s\"", utf8(getId()).c_str());
    // Called on the base class, so only the document goes and the animations survive a failed
    // re-read.
    XmlResource::unload();
  }
  return root;
}

void GxSpriteResource::postLoad() {
  TiXmlElement* root = findSpriteRoot();
  if (!root) return;
  const char* rootTexture = root->Attribute("texture");
  for (TiXmlElement* e = root->FirstChildElement("Animation"); e; e = e->NextSiblingElement("Animation")) {
    const char* id = valueOf(e, "id");
    if (!id) {
      KIV_LOG("ERROR: No id specified for the Animation in GxSpriteResource - Skipped");
      continue;
    }
    // The first animation with an id wins; the check also keeps the insert below from meeting a
    // duplicate.
    if (m_animations.find(id)) {
      KIV_LOG("ERROR: Animation with id=\"%s\" already exists in GxSpriteResource - Skipped", id);
      continue;
    }
    auto* anim = new ResAnim;
    // Inserted before its cells are read, so an animation whose pictures all fail still exists,
    // with 0 frames.
    m_animations.insert(anim, id);
    for (TiXmlElement* c = e->FirstChildElement("Cells"); c; c = c->NextSiblingElement("Cells")) {
      std::vector<ResCell> made;
      for (GxImageResource* picture : gatherPictures(c, rootTexture, id)) {
        makeCells(picture, c, id, made);
        // The cells made above hold the movie texture itself, not this wrapper. Other pictures
        // belong to the resource manager and must not be deleted here.
        if (dynamic_cast<GxMovieImageResource*>(picture)) delete picture;
      }
      for (const ResCell& cell : made) anim->addCell(cell);
    }
    anim->computeCellStarts();
    parseGxAnimAttribs(anim, e);
  }
  // Frees the parsed elements, so root and the attribute texts taken from it are dead after this.
  XmlResource::unload();
}

void GxSpriteResource::loadFromFile() {
  uint32_t size = 0;
  void* data = IOFile::loadFile(getFolder() + "/" + getFileName(), size);
  // While this is set, unload spares the animations whose cells are about to be filled again.
  m_reloading = true;
  XmlResource::unload();
  XmlResource::load(data, data ? size : 0);
  m_reloading = false;
  TiXmlElement* root = findSpriteRoot();
  if (!root) return;
  const char* rootTexture = root->Attribute("texture");
  for (TiXmlElement* e = root->FirstChildElement("Animation"); e; e = e->NextSiblingElement("Animation")) {
    const char* id = valueOf(e, "id");
    if (!id) {
      KIV_LOG("ERROR: No id specified for the Animation in GxSpriteResource - Skipped");
      continue;
    }
    ResAnim* anim = findAnimation(id);
    if (!anim) continue;
    unsigned next = 0;
    for (TiXmlElement* c = e->FirstChildElement("Cells"); c; c = c->NextSiblingElement("Cells")) {
      if (valueOf(c, "movie")) continue;
      for (GxImageResource* picture : gatherPictures(c, rootTexture, id)) {
        // These cells are made only to be counted: their number is how many consecutive cells take
        // this picture's texture. The bound on next holds when the file has gained cells since it
        // was first parsed.
        std::vector<ResCell> counted;
        makeCells(picture, c, id, counted);
        for (size_t k = 0; k < counted.size() && next < anim->getCellCount(); ++k)
          anim->cellAt(next++).texture = picture->getTexture();
      }
    }
  }
  XmlResource::unload();
}
