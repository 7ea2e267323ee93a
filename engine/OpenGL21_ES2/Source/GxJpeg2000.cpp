/*
 * Decodes JPEG-2000 data, either a JP2 file or a bare codestream, into an RGBA texture through
 * OpenJPEG. The leading bytes choose the codec, and three callbacks serve the library from the
 * caller's memory. The header is read and its size checked before the samples are decoded;
 * imageToTexture then maps grey, RGB or YCC components of varying precision and spacing to bytes.
 * DecodeScope releases the library's objects on every return.
 */
#include "GxJpeg2000.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>

#include "GxTexture.h"
#include "GxTextureLimit.h"
#include "KivLog.h"

namespace {

const uint8_t kJ2KMagic[4] = {0xFF, 0x4F, 0xFF, 0x51};
const uint8_t kJP2Magic[8] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20};

// The bytes the OpenJPEG stream reads from.
struct MemorySource {
  const uint8_t* data;
  OPJ_SIZE_T size;
  // Stays within 0 to size in all three callbacks, so size - position cannot wrap.
  OPJ_SIZE_T position;
};

OPJ_SIZE_T readSource(void* buffer, OPJ_SIZE_T bytes, void* user) {
  auto* source = static_cast<MemorySource*>(user);
  const OPJ_SIZE_T left = source->size - source->position;
  // OpenJPEG takes -1 as the end of the data; a short read before that is normal.
  if (!left) return OPJ_SIZE_T(-1);
  const OPJ_SIZE_T n = std::min(bytes, left);
  std::memcpy(buffer, source->data + source->position, n);
  source->position += n;
  return n;
}

// Moves as far as the data allows and returns the distance really moved. From position 10, a skip
// of -25 goes back 10 and returns -10; with 40 bytes left, a skip of 100 returns 40.
OPJ_OFF_T skipSource(OPJ_OFF_T bytes, void* user) {
  auto* source = static_cast<MemorySource*>(user);
  if (bytes < 0) {
    const OPJ_SIZE_T back = std::min(OPJ_SIZE_T(-bytes), source->position);
    source->position -= back;
    return -OPJ_OFF_T(back);
  }
  const OPJ_SIZE_T n = std::min(OPJ_SIZE_T(bytes), source->size - source->position);
  source->position += n;
  return OPJ_OFF_T(n);
}

OPJ_BOOL seekSource(OPJ_OFF_T to, void* user) {
  auto* source = static_cast<MemorySource*>(user);
  // A target equal to size is allowed and means the end. A refused seek leaves the position as it
  // was.
  if (to < 0 || OPJ_SIZE_T(to) > source->size) return OPJ_FALSE;
  source->position = OPJ_SIZE_T(to);
  return OPJ_TRUE;
}

// Swallows the library's own messages; the refusals below log a line of their own.
void quiet(const char*, void*) {}

// One component's sample for a picture pixel, as 8 bits.
struct Channel {
  const opj_image_comp_t* comp = nullptr;
  OPJ_UINT32 originX = 0;  // the picture's origin in the component's grid
  OPJ_UINT32 originY = 0;

  // raw() and toByte() rely on this check: dx and dy are divisors, w - 1 and h - 1 must not wrap,
  // and prec sets the shift counts.
  bool usable() const {
    return comp && comp->data && comp->w && comp->h && comp->dx && comp->dy && comp->prec >= 1 &&
           comp->prec <= 31;
  }
  // The raw sample, offset to unsigned, within [0, 2^prec - 1].
  int64_t raw(OPJ_UINT32 imageX, OPJ_UINT32 imageY) const {
    // The inner min stops the unsigned subtraction from wrapping left of the component's origin,
    // and the outer one repeats the last column. With dx 2, x0 0 and w 50, imageX 99 gives column
    // 49, and so does 100.
    const OPJ_UINT32 cx = std::min(imageX / comp->dx - std::min(imageX / comp->dx, comp->x0), comp->w - 1);
    const OPJ_UINT32 cy = std::min(imageY / comp->dy - std::min(imageY / comp->dy, comp->y0), comp->h - 1);
    int64_t v = comp->data[size_t(cy) * comp->w + cx];
    // Moves signed samples up by half the range: at 8 bits -128 becomes 0 and 127 becomes 255.
    if (comp->sgnd) v += int64_t(1) << (comp->prec - 1);
    return std::clamp<int64_t>(v, 0, (int64_t(1) << comp->prec) - 1);
  }
  static uint8_t toByte(int64_t v, OPJ_UINT32 prec) {
    // Scales by shifting alone: a 12-bit 4095 becomes 255, a 4-bit 15 becomes 240.
    return uint8_t(prec <= 8 ? v << (8 - prec) : v >> (prec - 8));
  }
  uint8_t byte(OPJ_UINT32 x, OPJ_UINT32 y) const { return toByte(raw(x, y), comp->prec); }
};

struct DecodeScope {
  opj_stream_t* stream = nullptr;
  opj_codec_t* codec = nullptr;
  opj_image_t* image = nullptr;
  // Each pointer is tested because a return can come before it is set.
  ~DecodeScope() {
    if (image) opj_image_destroy(image);
    if (codec) opj_destroy_codec(codec);
    if (stream) opj_stream_destroy(stream);
  }
};

// The caller must have checked that x1 > x0 and y1 > y0, or these unsigned differences would wrap.
// Components past the fourth are ignored.
GxTexture* imageToTexture(const opj_image_t& image) {
  const OPJ_UINT32 width = image.x1 - image.x0, height = image.y1 - image.y0;
  const OPJ_UINT32 count = image.numcomps;
  Channel channels[4];
  for (OPJ_UINT32 i = 0; i < count && i < 4; ++i) channels[i].comp = &image.comps[i];
  for (OPJ_UINT32 i = 0; i < count && i < 4; ++i) {
    if (!channels[i].usable()) {
      KIV_LOG("ERROR: JPEG-2000 picture refused: component %u holds no usable samples", i);
      return nullptr;
    }
  }
  // With no stated colour space, one or two components are taken as grey, or grey with alpha;
  // three or more are taken as RGB.
  const bool grey =
      image.color_space == OPJ_CLRSPC_GRAY ||
      (count < 3 && (image.color_space == OPJ_CLRSPC_UNSPECIFIED || image.color_space == OPJ_CLRSPC_UNKNOWN));
  const bool ycc = image.color_space == OPJ_CLRSPC_SYCC;
  const bool rgb = image.color_space == OPJ_CLRSPC_SRGB || image.color_space == OPJ_CLRSPC_UNSPECIFIED ||
                   image.color_space == OPJ_CLRSPC_UNKNOWN;
  // A picture declared as sRGB or YCC needs three components, so one with two is refused here
  // instead of being read as grey.
  if (!(grey && count >= 1) && !((rgb || ycc) && count >= 3)) {
    KIV_LOG("ERROR: JPEG-2000 picture refused: colour space %d with %u components", int(image.color_space),
            count);
    return nullptr;
  }
  const OPJ_UINT32 colours = grey ? 1 : 3;
  const Channel* alpha = nullptr;
  // The search ends at once: component 1 is the alpha of a grey picture and component 3 that of a
  // colour one, if present.
  for (OPJ_UINT32 i = colours; i < count && i < 4 && !alpha; ++i)
    if (image.comps[i].alpha || i == 3 || (grey && i == 1)) alpha = &channels[i];
  auto* texture = new GxTexture(width, height, true, true, false);
  uint8_t* pixels = texture->getPixels();
  if (!pixels) {
    delete texture;
    return nullptr;
  }
  // The common picture: full-size unsigned 8-bit components, copied straight.
  bool plain = !ycc;
  // The fast path indexes samples directly, without raw()'s clamping, so each component must match
  // the picture in size, origin and spacing. YCC is left out because it needs the colour
  // conversion.
  for (OPJ_UINT32 i = 0; i < count && i < 4; ++i) {
    const opj_image_comp_t& c = image.comps[i];
    plain = plain && c.dx == 1 && c.dy == 1 && c.prec == 8 && !c.sgnd && c.w == width && c.h == height &&
            c.x0 == image.x0 && c.y0 == image.y0;
  }
  if (plain) {
    const OPJ_INT32* alphaData = alpha ? alpha->comp->data : nullptr;
    for (OPJ_UINT32 y = 0; y < height; ++y) {
      uint8_t* out = pixels + size_t(y) * texture->getTextureWidth() * 4;
      // Source rows are width samples apart, while output rows are spaced by the texture's own
      // width.
      const size_t row = size_t(y) * width;
      for (OPJ_UINT32 x = 0; x < width; ++x, out += 4) {
        for (OPJ_UINT32 c = 0; c < 3; ++c) out[c] = uint8_t(image.comps[grey ? 0 : c].data[row + x]);
        out[3] = alphaData ? uint8_t(alphaData[row + x]) : 255;
      }
    }
    return texture;
  }
  for (OPJ_UINT32 y = 0; y < height; ++y) {
    uint8_t* out = pixels + size_t(y) * texture->getTextureWidth() * 4;
    // raw() expects positions on the picture's reference grid, so the origin is added to the
    // pixel's row and column.
    const OPJ_UINT32 iy = image.y0 + y;
    for (OPJ_UINT32 x = 0; x < width; ++x, out += 4) {
      const OPJ_UINT32 ix = image.x0 + x;
      if (grey) {
        out[0] = out[1] = out[2] = channels[0].byte(ix, iy);
      } else if (ycc) {
        const OPJ_UINT32 prec = channels[0].comp->prec;
        // Chroma is centred on half the range. At 8 bits half is 128 and top 255, so Y 100, Cb
        // 128, Cr 228 gives red 240, green 29 and blue 100. The 0.5 added below rounds, since the
        // cast truncates.
        const double half = double(int64_t(1) << (prec - 1)), top = double((int64_t(1) << prec) - 1);
        const double yy = double(channels[0].raw(ix, iy));
        const double cb = double(channels[1].raw(ix, iy)) - half, cr = double(channels[2].raw(ix, iy)) - half;
        const double rgbValues[3] = {yy + 1.402 * cr, yy - 0.344136 * cb - 0.714136 * cr, yy + 1.772 * cb};
        for (int c = 0; c < 3; ++c)
          out[c] = Channel::toByte(int64_t(std::clamp(rgbValues[c] + 0.5, 0.0, top)), prec);
      } else {
        for (int c = 0; c < 3; ++c) out[c] = channels[c].byte(ix, iy);
      }
      out[3] = alpha ? alpha->byte(ix, iy) : 255;
    }
  }
  return texture;
}

}  // namespace

// Data with neither magic returns null without a log line, as this decoder is the last one tried
// on unknown bytes.
GxTexture* createTextureFromJpeg2000(const uint8_t* data, uint32_t size) {
  if (!data) return nullptr;
  OPJ_CODEC_FORMAT format;
  if (size >= 8 && std::memcmp(data, kJP2Magic, 8) == 0)
    format = OPJ_CODEC_JP2;
  else if (size >= 4 && std::memcmp(data, kJ2KMagic, 4) == 0)
    format = OPJ_CODEC_J2K;
  else
    return nullptr;
  // Declared before scope so that it outlives the stream, which keeps a pointer to it until scope
  // is destroyed.
  MemorySource source{data, size, 0};
  DecodeScope scope;
  scope.stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
  scope.codec = opj_create_decompress(format);
  if (!scope.stream || !scope.codec) return nullptr;
  opj_stream_set_read_function(scope.stream, &readSource);
  opj_stream_set_skip_function(scope.stream, &skipSource);
  opj_stream_set_seek_function(scope.stream, &seekSource);
  // The null stands for the function that would free the user data; source is a local and needs
  // none.
  opj_stream_set_user_data(scope.stream, &source, nullptr);
  opj_stream_set_user_data_length(scope.stream, size);
  opj_set_info_handler(scope.codec, &quiet, nullptr);
  opj_set_warning_handler(scope.codec, &quiet, nullptr);
  opj_set_error_handler(scope.codec, &quiet, nullptr);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  // The order is fixed: the decoder is set up before the header is read, and reading the header is
  // what creates scope.image.
  if (!opj_setup_decoder(scope.codec, &parameters) ||
      !opj_read_header(scope.stream, scope.codec, &scope.image) || !scope.image) {
    KIV_LOG("ERROR: JPEG-2000 picture refused: its header cannot be read");
    return nullptr;
  }
  const opj_image_t& image = *scope.image;
  // Reversed or equal edges become 0, which the limit refuses, so no wrapped difference gets
  // through.
  const uint64_t width = image.x1 > image.x0 ? image.x1 - image.x0 : 0;
  const uint64_t height = image.y1 > image.y0 ? image.y1 - image.y0 : 0;
  // Checked ahead of opj_decode, so a header that declares huge sides is turned down before its
  // samples are decoded.
  if (!GxTextureLimit::fits(width, height) || image.numcomps < 1) {
    KIV_LOG("ERROR: JPEG-2000 picture of %llu x %llu pixels refused: sides run from 1 to %u",
            static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
            GxTextureLimit::maxSide());
    return nullptr;
  }
  // A failure in the closing step also refuses the picture, even if samples were already decoded.
  if (!opj_decode(scope.codec, scope.stream, scope.image) || !opj_end_decompress(scope.codec, scope.stream)) {
    KIV_LOG("ERROR: JPEG-2000 picture refused: its data cannot be decoded");
    return nullptr;
  }
  return imageToTexture(*scope.image);
}
