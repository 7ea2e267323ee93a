// Picture loading: a 1024x768 PNG through GxImageResource::load (decode, pad,
// upload; the cache write timed apart) beside IMG_Load_RW + SDL_ConvertSurface
// + glTexImage2D of the same bytes; a CH32 cache hit beside a raw read +
// glTexImage2D; a JP2 beside a raw OpenJPEG decode; a KIVT load on its own.
// The pictures are made here. Each upload ends with glFinish.
#include <GLES2/gl2.h>
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <benchmark/benchmark.h>
#include <openjpeg.h>
#include <zlib.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DataWiring.h"
#include "GraphicsWiring.h"
#include "GxImageResource.h"
#include "GxTexture.h"
#include "IOFile.h"
#include "IOFileImplementation.h"
#include "J2kEncoder.h"
#include "Memory.h"
#include "Pbuffer.h"
#include "Thread.h"

namespace {

// Both sizes fit in 16 bits, which the CH32 and KIVT writers below rely on, since they store each
// size as two bytes.
constexpr uint32_t kW = 1024, kH = 768;

// Appends v with its highest byte first, the order PNG uses: 1024 becomes 00 00 04 00.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

// A picture with gradients and some texture, so that it does not pack to
// nothing.
std::vector<uint8_t> picture(uint32_t components) {
  // The generator starts from a fixed seed and steps once per pixel whatever the component count,
  // so the 3 and 4 component pictures have the same colours and each run gets the same bytes.
  std::vector<uint8_t> rgba(size_t(kW) * kH * components);
  uint32_t seed = 1;
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      seed = seed * 1103515245u + 12345u;
      uint8_t* p = &rgba[(size_t(y) * kW + x) * components];
      // The top four seed bits add noise of 0 to 15. At the right edge 1023 / 4 + 15 is 270, which
      // the cast wraps to 14.
      p[0] = uint8_t(x / 4 + (seed >> 28));
      p[1] = uint8_t(y / 3);
      p[2] = uint8_t((x + y) / 7);
      // Alpha stays between 192 and 255, so no pixel is fully transparent.
      if (components == 4) p[3] = uint8_t(255 - (x ^ y) % 64);
    }
  return rgba;
}

// Expects kW x kH pixels of 4 bytes. It lays out the filtered rows, deflates them as one zlib
// stream and wraps that in a single IDAT chunk.
std::vector<uint8_t> encodePng(const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> rows;
  for (uint32_t y = 0; y < kH; ++y) {
    // Each PNG row starts with a filter type byte, here 0 for no filter, so the rows take 768 * (1
    // + 4096) = 3146496 bytes before packing.
    rows.push_back(0);
    rows.insert(rows.end(), rgba.begin() + long(y) * kW * 4, rgba.begin() + long(y + 1) * kW * 4);
  }
  // compressBound gives the worst case size. compress2 then replaces packedSize with the real one,
  // and the resize drops the unused tail so that it doesn't end up in the IDAT chunk.
  uLongf packedSize = compressBound(uLong(rows.size()));
  std::vector<uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), 6);
  packed.resize(packedSize);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  auto chunk = [&](const char* kind, const std::vector<uint8_t>& body) {
    put32(png, uint32_t(body.size()));
    // Taken after the length is written, because a chunk's CRC covers its kind and body but not
    // its length.
    const size_t start = png.size();
    png.insert(png.end(), kind, kind + 4);
    png.insert(png.end(), body.begin(), body.end());
    put32(png, uint32_t(crc32(0, png.data() + start, uInt(png.size() - start))));
  };
  std::vector<uint8_t> ihdr;
  put32(ihdr, kW);
  put32(ihdr, kH);
  // Bit depth 8 and colour type 6 (RGBA), then the standard compression and filter methods and no
  // interlacing.
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  chunk("IHDR", ihdr);
  chunk("IDAT", packed);
  chunk("IEND", {});
  return png;
}

// Writes a 4 byte tag and four 16-bit sizes, low byte first (768 becomes 00 03), so the pixels
// start at byte 12. Ch32RawReadAndUpload depends on that offset.
std::vector<uint8_t> ch32Of(const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out = {'C', 'H', '3', '2'};
  for (uint32_t v : {kW, kH, 1024u, 1024u}) out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8));
  // The vector starts zeroed, so rows 768 to 1023 below the picture stay transparent black.
  std::vector<uint8_t> padded(size_t(1024) * 1024 * 4);
  for (uint32_t y = 0; y < kH; ++y)
    std::memcpy(&padded[size_t(y) * 1024 * 4], &rgba[size_t(y) * kW * 4], kW * 4);
  out.insert(out.end(), padded.begin(), padded.end());
  return out;
}

// The tag and ten 16-bit values, low byte first, make a header of 24 bytes. The pixels follow at
// 1024x768, without the padding rows that ch32Of adds.
std::vector<uint8_t> kivtOf(const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out = {'K', 'I', 'V', 'T'};
  for (uint32_t v : {0u, 0u, kW, kH, 0u, 0u, kW, kH, kW, 0u})
    out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8));
  out.insert(out.end(), rgba.begin(), rgba.end());
  return out;
}

// The inputs and the GL context shared by the benchmarks. ok stays false unless the constructor
// gets to its end with good results, and each benchmark skips itself when it is false.
struct Setup {
  Pbuffer pbuffer;
  std::vector<uint8_t> png, ch32, jp2, kivt;
  std::string ch32Path = "/tmp/kiv-image-bench.ch32";
  bool ok = false;

  Setup() {
    if (!pbuffer.open()) {
      std::fprintf(stderr, "no surfaceless EGL pbuffer\n");
      return;
    }
    Thread::setMainThread();
    wireData();
    wireGraphics();
    const std::vector<uint8_t> rgba = picture(4);
    png = encodePng(rgba);
    ch32 = ch32Of(rgba);
    kivt = kivtOf(rgba);
    // J2kEncoder gets 3 components, so this picture is made without alpha. The temporary vector
    // lives until the call returns, which keeps the pointer valid.
    jp2 = J2kEncoder::encode(picture(3).data(), kW, kH, 3, true);
    FILE* f = std::fopen(ch32Path.c_str(), "wb");
    // Needs the whole file written and a JP2 that isn't empty. A failed fopen stops the test
    // before fwrite sees a null file.
    ok = f && std::fwrite(ch32.data(), 1, ch32.size(), f) == ch32.size() && !jp2.empty();
    if (f) std::fclose(f);
  }
  static Setup& get() {
    // Built on the first call and kept until the program exits. The benchmarks call get() before
    // their loops, so encoding the pictures isn't timed.
    static Setup setup;
    return setup;
  }
};

// One GxImageResource::load of the bytes (no cache root: no cache write).
void loadResource(const std::vector<uint8_t>& bytes, const char* id) {
  GxImageResource image;
  image.setNameAndFolder(KivWString(id));
  // load is handed a fresh block from the engine allocator on each call, as the source bytes must
  // last for all iterations. The allocation and copy are part of the measured time.
  void* copy = Memory::allocate(bytes.size());
  std::memcpy(copy, bytes.data(), bytes.size());
  image.load(copy, uint32_t(bytes.size()));
  // Waits until GL has done the work, so that the time covers the upload and not just its
  // queueing.
  glFinish();
  benchmark::DoNotOptimize(image.getTexture());
}

// A new texture of the pixels, as a loader of a new picture makes one (the
// engine's texture is deleted with its resource).
void rawUpload(int w, int h, const void* pixels) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, name);
  // The default minifying filter reads mipmaps, and this texture has only level 0, so without this
  // line it would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glFinish();
  glDeleteTextures(1, &name);
}

void PngThroughImageResource(benchmark::State& state) {
  Setup& s = Setup::get();
  if (!s.ok) return state.SkipWithError("no setup");
  for (auto _ : state) loadResource(s.png, "Bench/picture.png");
  // Counts packed PNG bytes, not decoded pixels. PngRawSdlImageAndUpload does the same, so the two
  // rates can be compared.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.png.size()));
}

void PngRawSdlImageAndUpload(benchmark::State& state) {
  Setup& s = Setup::get();
  if (!s.ok) return state.SkipWithError("no setup");
  // This 1x1 surface only supplies a pixel format for SDL_ConvertSurface. On a little-endian
  // machine its masks put the bytes in the order R, G, B, A, which is how GL_RGBA with
  // GL_UNSIGNED_BYTE reads them.
  SDL_Surface* format = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
  for (auto _ : state) {
    SDL_RWops* rw = SDL_RWFromConstMem(s.png.data(), int(s.png.size()));
    // The 0 tells SDL_image not to free rw, so it is freed by hand on the next line.
    SDL_Surface* surface = IMG_Load_RW(rw, 0);
    SDL_FreeRW(rw);
    SDL_Surface* rgba = SDL_ConvertSurface(surface, format->format, SDL_SWSURFACE);
    SDL_FreeSurface(surface);
    rawUpload(rgba->w, rgba->h, rgba->pixels);
    SDL_FreeSurface(rgba);
  }
  SDL_FreeSurface(format);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.png.size()));
}

void CacheWrite(benchmark::State& state) {
  Setup& s = Setup::get();
  if (!s.ok) return state.SkipWithError("no setup");
  // The picture is decoded once, before the loop, so only opening, writing and closing the file
  // are timed.
  GxImageResource image;
  image.setNameAndFolder(KivWString("Bench/picture.png"));
  void* copy = Memory::allocate(s.png.size());
  std::memcpy(copy, s.png.data(), s.png.size());
  image.load(copy, uint32_t(s.png.size()));
  char path[] = "/tmp/kiv-image-bench-XXXXXX";
  // mkstemp replaces the XXXXXX in path with a unique name and creates the file. Only the name is
  // needed, so the descriptor is closed and each iteration opens the path again.
  const int fd = mkstemp(path);
  if (fd >= 0) close(fd);
  for (auto _ : state) {
    IOFile file;
    file.open(KivWString(path), 1);
    benchmark::DoNotOptimize(GxImageResource::writeCH32(image.getTexture(), file));
    file.close();
  }
  std::remove(path);
}

// A cache hit: the cache file read (as the resource manager reads it), then
// GxImageResource::load of its bytes.
void Ch32CacheHitThroughImageResource(benchmark::State& state) {
  Setup& s = Setup::get();
  if (!s.ok) return state.SkipWithError("no setup");
  for (auto _ : state) {
    uint32_t size = 0;
    // loadNative returns the bytes and sets size, and both go straight to load without the extra
    // copy that loadResource makes.
    void* bytes = IOFileImplementation::loadNative(KivWString(s.ch32Path.c_str()), size);
    GxImageResource image;
    image.setNameAndFolder(KivWString("Bench/picture.png"));
    image.load(bytes, size);
    glFinish();
    benchmark::DoNotOptimize(image.getTexture());
  }
}

// The same file read with stdio and its pixels handed to glTexImage2D.
void Ch32RawReadAndUpload(benchmark::State& state) {
  Setup& s = Setup::get();
  if (!s.ok) return state.SkipWithError("no setup");
  for (auto _ : state) {
    // A buffer per read, as a loader of a new picture needs one.
    auto* buffer = static_cast<uint8_t*>(std::malloc(s.ch32.size()));
    FILE* f = std::fopen(s.ch32Path.c_str(), "rb");
    const size_t got = std::fread(buffer, 1, s.ch32.size(), f);
    std::fclose(f);
    benchmark::DoNotOptimize(got);
    // Skips the 12 byte header and uploads the padded 1024x1024 pixels that ch32Of wrote.
    rawUpload(1024, 1024, buffer + 12);
    std::free(buffer);
  }
}

void Jp2ThroughImageResource(benchmark::State& state) {
  Setup& s = Setup::get();
  if (!s.ok) return state.SkipWithError("no setup");
  for (auto _ : state) loadResource(s.jp2, "Bench/picture.jp2");
}

// A read position over bytes in memory, which the three stream callbacks below share through their
// user pointer.
struct Source {
  const uint8_t* data;
  OPJ_SIZE_T size, at;
};

void Jp2RawOpenJpegDecode(benchmark::State& state) {
  Setup& s = Setup::get();
  if (!s.ok) return state.SkipWithError("no setup");
  for (auto _ : state) {
    Source source{s.jp2.data(), s.jp2.size(), 0};
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    // Copies at most what is left: with 100 bytes left, a request for 4096 copies 100 and returns
    // 100. Once nothing is left it returns -1, OpenJPEG's sign for the end of the stream.
    opj_stream_set_read_function(stream, [](void* b, OPJ_SIZE_T n, void* u) -> OPJ_SIZE_T {
      auto* src = static_cast<Source*>(u);
      const OPJ_SIZE_T left = src->size - src->at;
      if (!left) return OPJ_SIZE_T(-1);
      n = n < left ? n : left;
      std::memcpy(b, src->data + src->at, n);
      src->at += n;
      return n;
    });
    opj_stream_set_skip_function(stream, [](OPJ_OFF_T n, void* u) -> OPJ_OFF_T {
      auto* src = static_cast<Source*>(u);
      src->at += OPJ_SIZE_T(n);
      return n;
    });
    opj_stream_set_seek_function(stream, [](OPJ_OFF_T to, void* u) -> OPJ_BOOL {
      static_cast<Source*>(u)->at = OPJ_SIZE_T(to);
      return OPJ_TRUE;
    });
    // No free function is given, because source lives on the stack and destroying the stream must
    // not release it.
    opj_stream_set_user_data(stream, &source, nullptr);
    // OpenJPEG can't work out the length from the callbacks, so it has to be told.
    opj_stream_set_user_data_length(stream, s.jp2.size());
    opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_JP2);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_setup_decoder(codec, &parameters);
    opj_image_t* image = nullptr;
    opj_read_header(stream, codec, &image);
    opj_decode(codec, stream, image);
    opj_end_decompress(codec, stream);
    // The decoded samples stay in separate component planes. Nothing is interleaved or uploaded
    // here, so this time is for decoding alone.
    benchmark::DoNotOptimize(image->comps[0].data);
    opj_image_destroy(image);
    opj_destroy_codec(codec);
    opj_stream_destroy(stream);
  }
}

void KivtThroughImageResource(benchmark::State& state) {
  Setup& s = Setup::get();
  if (!s.ok) return state.SkipWithError("no setup");
  for (auto _ : state) loadResource(s.kivt, "Bench/picture.png");
}

}  // namespace

// Whichever benchmark runs first builds the shared Setup, before its own timed loop.
BENCHMARK(PngThroughImageResource)->Unit(benchmark::kMillisecond);
BENCHMARK(PngRawSdlImageAndUpload)->Unit(benchmark::kMillisecond);
BENCHMARK(CacheWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(Ch32CacheHitThroughImageResource)->Unit(benchmark::kMillisecond);
BENCHMARK(Ch32RawReadAndUpload)->Unit(benchmark::kMillisecond);
BENCHMARK(Jp2ThroughImageResource)->Unit(benchmark::kMillisecond);
BENCHMARK(Jp2RawOpenJpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(KivtThroughImageResource)->Unit(benchmark::kMillisecond);
