// Image resources through the resource manager: the texture cache, the
// upload, the hit mask, the rebuild after a lost context, the extension
// rules and data that no decoder takes.
#include "GxImageResource.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "FactoryManager.h"
#include "GraphicsManager.h"
#include "GraphicsRegistration.h"
#include "GraphicsWiring.h"
#include "GxContextObject.h"
#include "GxImageDecode.h"
#include "GxTexture.h"
#include "ImageFixtures.h"
#include "LogCapture.h"
#include "Memory.h"
#include "ResourceManager.h"
#include "ShaderMap.h"
#include "TempFolder.h"
#include "TestRoots.h"
#include "TextureCacheFile.h"

using namespace ImageFixtures;

namespace {

class GxImageResourceTest : public GLTest {
 protected:
  // The base class comes first and the managers last. Both paths end in a slash because ids are
  // appended to them directly.
  void SetUp() override {
    GLTest::SetUp();
    ShaderMap::destroy();
    wireGraphics();
    registerGraphicsClasses();
    m_data = std::string(KIV_SOURCE_ROOT) + "/demo/";
    m_cache = cacheFolder.path() + "/";
    m_roots = std::make_unique<TestRoots>(m_data, "", m_cache);
    ResourceManager* rm = ResourceManager::getInstance();
    rm->setDataPath(KivWString(m_data.c_str()));
    rm->setCachePath(KivWString(m_cache.c_str()));
  }
  // Takes things down with the resources first and the base class last, the reverse of the set-up.
  // Deleting the managers also drops their settings, such as the hit mask flag that some tests
  // turn on.
  void TearDown() override {
    ResourceManager::deleteInstance();
    GraphicsManager::deleteInstance();
    unregisterGraphicsClasses();
    FactoryManager::deleteInstance();
    m_roots.reset();
    GLTest::TearDown();
  }
  // Loads a file's bytes under an id (as a package load does).
  static GxImageResource* assign(const std::string& id, const std::vector<uint8_t>& bytes) {
    // The block is handed over to the resource manager and not freed here. Empty input still gets
    // one byte, so that the manager receives a real block together with a size of 0.
    void* data = Memory::allocate(bytes.size() ? bytes.size() : 1);
    // The data pointer of an empty vector may be null, and memcpy must not be given null even for
    // zero bytes.
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    KivResource* r =
        ResourceManager::getInstance()->assignData(KivWString(id.c_str()), data, uint32_t(bytes.size()));
    // Gives null when the id's extension leads to another resource class, so callers check the
    // result before use.
    return dynamic_cast<GxImageResource*>(r);
  }
  // The id must begin with "Common/", whose seven characters are cut off: "Common/Gfx/Sheet.png"
  // is read from the demo path "Gfx/Sheet.png". As the id is also the path below the data root, a
  // rebuild can find the file again.
  static GxImageResource* assignDemo(const std::string& id) {
    return assign(id, readFile(demoPath(id.substr(7))));
  }
  // The cache repeats the id, folders included, below its root.
  std::string cachePath(const std::string& id) const { return m_cache + id; }

  // The test framework makes a new fixture object for each test, so each one starts with its own
  // empty cache.
  TempFolder cacheFolder;
  std::string m_data, m_cache;
  std::unique_ptr<TestRoots> m_roots;
};

// Copies the whole padded buffer, so the result stays valid after the texture is unloaded. A
// texture without a pixel copy gives an empty vector.
std::vector<uint8_t> pixelsOf(GxTexture* t) {
  const uint8_t* p = t->getPixels();
  return p ? std::vector<uint8_t>(p, p + size_t(t->getTextureWidth()) * t->getTextureHeight() * 4)
           : std::vector<uint8_t>();
}

}  // namespace

TEST_F(GxImageResourceTest, TheFirstLoadWritesAValidCacheFileWithTheSamePixels) {
  GxImageResource* image = assignDemo("Common/Gfx/Blocks.png");
  ASSERT_NE(image, nullptr);
  GxTexture* t = image->getTexture();
  ASSERT_NE(t, nullptr);
  // The image of 300 x 200 is padded to 512 x 256.
  EXPECT_EQ(t->getTextureWidth(), 512u);
  EXPECT_EQ(t->getTextureHeight(), 256u);
  EXPECT_EQ(t->getName(), KivWString("Common/Gfx/Blocks.png"));
  EXPECT_EQ(t->getOwner(), image);
  EXPECT_EQ(image->getSize(), 0u);  // the file bytes are gone

  const std::vector<uint8_t> cache = readFile(cachePath("Common/Gfx/Blocks.png"));
  TextureCacheHeader header;
  ASSERT_TRUE(header.read(cache.data(), uint32_t(cache.size()), 8192));
  EXPECT_EQ(header.imageWidth, 300);
  EXPECT_EQ(header.imageHeight, 200);
  // The file is a 12-byte header and the padded pixels, nothing else: 512 x 256 x 4 + 12 = 524,300
  // bytes.
  ASSERT_EQ(cache.size(), 12 + header.pixelBytes());
  // This is the name the cache is written under until it is complete; none may be left after a
  // successful write.
  EXPECT_FALSE(std::filesystem::exists(cachePath("Common/Gfx/Blocks.png.$$$")));

  // The cache file is itself a CH32 picture, so the ordinary decoder must give back the same
  // pixels, padding included.
  std::unique_ptr<GxTexture> fromCache(createTextureFromCH32(cache.data(), uint32_t(cache.size())));
  ASSERT_NE(fromCache, nullptr);
  EXPECT_EQ(pixelsOf(fromCache.get()), pixelsOf(t));
}

TEST_F(GxImageResourceTest, ASecondLoadOfTheSameIdLeavesTheCacheFileAlone) {
  ASSERT_NE(assignDemo("Common/Gfx/Sheet.png"), nullptr);
  const std::string path = cachePath("Common/Gfx/Sheet.png");
  // Dates the file far in the past. Any rewrite would set the current time, which the last check
  // would notice.
  utimbuf old{1000000, 1000000};
  ASSERT_EQ(utime(path.c_str(), &old), 0);
  // Without the unload, the second assignment would meet a resource that is still loaded instead
  // of starting afresh.
  ResourceManager::getInstance()->unloadPackage("Common/Gfx/Sheet.png");
  ASSERT_NE(assignDemo("Common/Gfx/Sheet.png"), nullptr);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1000000);
}

TEST_F(GxImageResourceTest, NoCacheFileWhereTheFolderCannotBeMadeOrTheIdLeavesTheRoot) {
  // A plain file now holds the name "Common", so the folder for the cache file cannot be created.
  // The picture must load all the same.
  cacheFolder.write("Common", "a file where the folder would go");
  LogCapture log;
  GxImageResource* blocked = assignDemo("Common/Gfx/Sheet.png");
  ASSERT_NE(blocked, nullptr);
  EXPECT_NE(blocked->getTexture(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(cachePath("Common/Gfx/Sheet.png")));

  // One step down and two up end beside the cache root, in "../escape". The cache file is refused
  // with a warning, but the texture is still made.
  GxImageResource* escaping = assign("Gfx/../../escape/x.png", readFile(fixturePath("pattern.png")));
  ASSERT_NE(escaping, nullptr);
  EXPECT_NE(escaping->getTexture(), nullptr);
  EXPECT_TRUE(
      log.contains("WARNING: No texture cache file for \"Gfx/../../escape/x.png\": the name leaves the cache "
                   "folder"));
  EXPECT_FALSE(std::filesystem::exists(cacheFolder.path() + "/../escape/x.png"));
}

TEST_F(GxImageResourceTest, AWriteThatFailsLeavesNoPartFile) {
  // Files may grow to 1,000 bytes: the 64 KiB cache file cannot be written.
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  // By default this signal ends the process when a write passes the size limit. Ignored, it lets
  // the write return an error, which is the case under test.
  const auto handler = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered; the hard one keeps its value, so the old limit can be set
  // again without privileges.
  rlimit small = previous;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  GxImageResource* image = assignDemo("Common/Gfx/Sheet.png");
  // Limit and handler are put back before the result is checked, because a fatal check would
  // otherwise leave them to the tests that follow.
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, handler);
  ASSERT_NE(image, nullptr);
  EXPECT_NE(image->getTexture(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(cachePath("Common/Gfx/Sheet.png")));
  // The partly written file has to be removed as well, not just kept from its final name.
  EXPECT_FALSE(std::filesystem::exists(cachePath("Common/Gfx/Sheet.png.$$$")));
}

TEST_F(GxImageResourceTest, CompressedTexturesWriteNoCacheFile) {
  ASSERT_NE(assign("Fx/etc1a.png", readFile(fixturePath("etc1a.png"))), nullptr);
  EXPECT_FALSE(std::filesystem::exists(cachePath("Fx/etc1a.png")));
}

TEST_F(GxImageResourceTest, TheUploadHoldsThePixelCopy) {
  GxImageResource* image = assignDemo("Common/Gfx/Sheet.png");
  ASSERT_NE(image, nullptr);
  GxTexture* t = image->getTexture();
  const std::vector<uint8_t> texels = gl.readTexture(t->getTextureName(), 128, 128);
  ASSERT_EQ(texels.size(), size_t(128 * 128 * 4));
  // The texels read back must equal the CPU copy byte for byte, padding included.
  EXPECT_EQ(texels, pixelsOf(t));
  EXPECT_EQ(GLTestContext::texel(texels, 128, 10, 10), (Rgba{220, 40, 40, 255}));
  // The colour stays at 255 beside an alpha of 128, so the upload does not multiply colour by
  // alpha.
  EXPECT_EQ(GLTestContext::texel(texels, 128, 100, 100), (Rgba{255, 255, 255, 128}));
}

TEST_F(GxImageResourceTest, HitMasksAreBuiltAtAlpha25WhileAskedFor) {
  GxImageResource* plain = assignDemo("Common/Gfx/Particle.png");
  ASSERT_NE(plain, nullptr);
  // The first load runs without masks just to get at the alpha values. They are copied out because
  // the masked texture keeps no pixels to compare with.
  const std::vector<uint8_t> pixels = pixelsOf(plain->getTexture());
  ResourceManager::getInstance()->unloadPackage("Common/Gfx/Particle.png");
  // Has to be set before the load, since the mask is built while the picture loads.
  GraphicsManager::getInstance()->m_bBuildHitMasks = true;
  GxImageResource* masked = assignDemo("Common/Gfx/Particle.png");
  ASSERT_NE(masked, nullptr);
  GxTexture* t = masked->getTexture();
  EXPECT_FALSE(t->hasPixelCopy());
  EXPECT_EQ(t->getHitMaskKind(), 1);
  // Counts alphas of 1 to 24 and of 25 to 39. If the picture had none close to the threshold, the
  // comparison below would pass with a wrong threshold too.
  int below = 0, at = 0;
  for (int i = 0; i < 32 * 32; ++i) {
    const uint8_t alpha = pixels[size_t(i) * 4 + 3];
    if (alpha > 0 && alpha < 25) ++below;
    if (alpha >= 25 && alpha < 40) ++at;
    // The mask keeps a yes or no for each pixel: an alpha of 24 reads back as 0, and 25 as 255.
    ASSERT_EQ(t->getAlpha(i), alpha >= 25 ? 255 : 0) << i;
  }
  EXPECT_GT(below, 0);  // the disc's edge has both sides of the threshold
  EXPECT_GT(at, 0);
}

TEST_F(GxImageResourceTest, ANewContextGivesTheSamePixelsFromTheCacheOrTheFile) {
  GxImageResource* cached = assignDemo("Common/Gfx/Sheet.png");
  GxImageResource* file = assignDemo("Common/Gfx/Kivt/Rgba.png");
  ASSERT_NE(cached, nullptr);
  ASSERT_NE(file, nullptr);
  // Leaves one resource with a cache file and one without, so the rebuild has to take both ways.
  std::filesystem::remove(cachePath("Common/Gfx/Kivt/Rgba.png"));  // read from the file itself
  // Both textures are read before the context goes, as their contents are lost with it.
  const std::vector<uint8_t> before = gl.readTexture(cached->getTexture()->getTextureName(), 128, 128);
  const std::vector<uint8_t> beforeKivt = gl.readTexture(file->getTexture()->getTextureName(), 16, 8);
  gl.destroy();
  ASSERT_TRUE(gl.create());
  // Needs the new context to be current already. Texture names belong to a context, so the checks
  // below ask for them again instead of keeping the old ones.
  GxContextObject::rebuildAll();
  EXPECT_EQ(gl.readTexture(cached->getTexture()->getTextureName(), 128, 128), before);
  EXPECT_EQ(gl.readTexture(file->getTexture()->getTextureName(), 16, 8), beforeKivt);
  EXPECT_EQ(file->getTexture()->getImageOffsetX(), 2);
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

TEST_F(GxImageResourceTest, ANewContextRebuildsAMaskedTexturesMask) {
  GraphicsManager::getInstance()->m_bBuildHitMasks = true;
  GxImageResource* image = assignDemo("Common/Gfx/Sheet.png");
  ASSERT_NE(image, nullptr);
  gl.destroy();
  ASSERT_TRUE(gl.create());
  GxContextObject::rebuildAll();
  GxTexture* t = image->getTexture();
  // The rebuild brings pixels back for the upload, and they must be dropped again once the mask is
  // made from them.
  EXPECT_FALSE(t->hasPixelCopy());
  EXPECT_EQ(t->getAlpha(0), 255);
  EXPECT_EQ(GLTestContext::texel(gl.readTexture(t->getTextureName(), 128, 128), 128, 10, 10),
            (Rgba{220, 40, 40, 255}));
}

TEST_F(GxImageResourceTest, ImageExtensionsMatchInAnyLetterCase) {
  ResourceManager* rm = ResourceManager::getInstance();
  EXPECT_EQ(rm->getResourceType("PNG"), classNameHash("GxImageResource"));
  EXPECT_EQ(rm->getResourceType("Tga"), classNameHash("GxImageResource"));
  EXPECT_EQ(rm->getResourceType("SHADER"), 0u);  // only image classes fold
  GxImageResource* image = assignDemo("Common/TexNotFound.PNG");
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image->getTexture(), nullptr);
  EXPECT_EQ(image->getTexture()->getTextureWidth(), 32u);
  // The bytes come from a file with a small-letter name, so only the id's capital extension
  // decides the class here.
  GxImageResource* tga = assign("Fx/UPPER.TGA", readFile(demoPath("Gfx/Tga/TrueColour.tga")));
  ASSERT_NE(tga, nullptr);
  EXPECT_NE(tga->getTexture(), nullptr);
}

TEST_F(GxImageResourceTest, DataNoDecoderTakesIsLoggedAndLeavesNoTexture) {
  LogCapture log;
  GxImageResource* image =
      assign("Fx/garbage.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
  // The resource itself exists even though its data is no picture; only its texture is null. Code
  // that uses an image must check both.
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getTexture(), nullptr);
  EXPECT_TRUE(log.contains("ERROR: NULL buffer returned from ResourceManager for \"Fx/garbage.png\""));
  EXPECT_FALSE(std::filesystem::exists(cachePath("Fx/garbage.png")));
}

TEST_F(GxImageResourceTest, ThePackageLoadReadsTheCacheOnTheNextRun) {
  ResourceManager* rm = ResourceManager::getInstance();
  ASSERT_TRUE(rm->loadPackage("Common/Gfx/Tga"));
  for (const char* name : {"Mapped.tga", "TrueColour.tga", "MappedRle.tga", "TrueColourRle.tga"})
    EXPECT_TRUE(std::filesystem::exists(cachePath(std::string("Common/Gfx/Tga/") + name))) << name;
  // Copied now, because the unload below frees the texture that holds these pixels.
  const std::vector<uint8_t> first =
      pixelsOf(dynamic_cast<GxImageResource*>(rm->getResource("Common/Gfx/Tga/Mapped.tga"))->getTexture());
  rm->unloadPackage("Common/Gfx/Tga");
  // Opened after the first load, whose TGA decodes print their size lines; only the second load is
  // captured.
  LogCapture log;
  ASSERT_TRUE(rm->loadPackage("Common/Gfx/Tga"));
  EXPECT_EQ(log.stdoutText(), "");  // no TGA was decoded: every one came from the cache
  auto* again = dynamic_cast<GxImageResource*>(rm->getResource("Common/Gfx/Tga/Mapped.tga"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(pixelsOf(again->getTexture()), first);
  // The cache file's block is the pixel copy: a mask frees it as any copy.
  again->getTexture()->buildHitMask(true, true, 25);
  EXPECT_FALSE(again->getTexture()->hasPixelCopy());
}

TEST_F(GxImageResourceTest, TheGraphicsManagerFindsImageTexturesByResource) {
  GxImageResource* image = assignDemo("Common/Gfx/Sheet.png");
  ASSERT_NE(image, nullptr);
  // Setting a hook returns the one installed before, which is how the test gets hold of it to call
  // it directly.
  const GraphicsManager::ImageTextureFn hook = GraphicsManager::setImageTextureHook(nullptr);
  ASSERT_NE(hook, nullptr);
  EXPECT_EQ(hook(image), image->getTexture());
  GraphicsManager::setImageTextureHook(hook);
}

TEST_F(GxImageResourceTest, AnEtc1AlphaPlaneComesBackAfterANewContext) {
  // Compressed textures have no cache file, so the rebuild must read the picture from the data
  // root. The fixture is therefore placed in a root of its own under the same id.
  TempFolder data;
  data.write("Fx/etc1a.png", readFile(fixturePath("etc1a.png")));
  // Assigning the new object directly would build it while the old one still exists, so the old
  // one is released first.
  m_roots.reset();  // one set of roots at a time
  m_roots = std::make_unique<TestRoots>(data.path() + "/", "", m_cache);
  ResourceManager::getInstance()->setDataPath(KivWString((data.path() + "/").c_str()));
  GxImageResource* image = assign("Fx/etc1a.png", readFile(fixturePath("etc1a.png")));
  ASSERT_NE(image, nullptr);
  auto* etc = dynamic_cast<GxTextureETC1*>(image->getTexture());
  ASSERT_NE(etc, nullptr);
  ASSERT_TRUE(glIsTexture(etc->getAlphaTextureName()));
  gl.destroy();
  ASSERT_TRUE(gl.create());
  GxContextObject::rebuildAll();
  EXPECT_NE(etc->getAlphaTextureName(), 0u);
  // A name that is not zero could be a leftover from the old context; this asks the new one
  // whether the texture really exists there.
  EXPECT_TRUE(glIsTexture(etc->getAlphaTextureName()));
  EXPECT_TRUE(glIsTexture(etc->getTextureName()));
  EXPECT_NE(etc->getAlphaTextureName(), etc->getTextureName());
  EXPECT_EQ(etc->getAlphaPlane(), nullptr);  // uploaded and freed again
}
