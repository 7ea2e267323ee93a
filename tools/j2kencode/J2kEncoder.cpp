/*
 * Encodes images to JPEG 2000 in memory through OpenJPEG. encode splits interleaved 8-bit pixels
 * into planes and passes them to encodeComponents, which also takes planes with their own
 * subsampling and precision. OpenJPEG writes through three callbacks into a growable byte buffer.
 * Every failure comes back as an empty vector.
 */
#include "J2kEncoder.h"

#include <openjpeg.h>

#include <cstring>

namespace {

// Acts as a file in memory: position may move back over bytes already written, and bytes only
// grows.
struct Sink {
  std::vector<uint8_t> bytes;
  size_t position = 0;
};

// Overwrites in place after a backward seek and extends the buffer only when the write passes its
// end.
OPJ_SIZE_T writeSink(void* buffer, OPJ_SIZE_T size, void* user) {
  auto* sink = static_cast<Sink*>(user);
  if (sink->position + size > sink->bytes.size()) sink->bytes.resize(sink->position + size);
  std::memcpy(sink->bytes.data() + sink->position, buffer, size);
  sink->position += size;
  return size;
}

// Skipping past the end fills the gap with zeros, so the buffer always reaches the position.
OPJ_OFF_T skipSink(OPJ_OFF_T bytes, void* user) {
  auto* sink = static_cast<Sink*>(user);
  sink->position += size_t(bytes);
  if (sink->position > sink->bytes.size()) sink->bytes.resize(sink->position);
  return bytes;
}

OPJ_BOOL seekSink(OPJ_OFF_T to, void* user) {
  auto* sink = static_cast<Sink*>(user);
  sink->position = size_t(to);
  if (sink->position > sink->bytes.size()) sink->bytes.resize(sink->position);
  return OPJ_TRUE;
}

}  // namespace

namespace J2kEncoder {

std::vector<uint8_t> encodeComponents(const std::vector<Component>& components, uint32_t width,
                                      uint32_t height, int colourSpace, bool jp2) {
  if (components.empty() || components.size() > 4 || !width || !height) return {};
  opj_image_cmptparm_t parms[4];
  std::memset(parms, 0, sizeof parms);
  for (size_t c = 0; c < components.size(); ++c) {
    const Component& k = components[c];
    parms[c].dx = k.dx;
    parms[c].dy = k.dy;
    // Rounds up so that a partial last sample counts: width 5 with dx 2 gives 3. The steps dx and
    // dy must be at least 1.
    parms[c].w = (width + k.dx - 1) / k.dx;
    parms[c].h = (height + k.dy - 1) / k.dy;
    parms[c].prec = k.precision;
    parms[c].sgnd = k.isSigned ? 1 : 0;
    // The copy below trusts this count, so a plane of any other length is refused first.
    if (k.samples.size() != size_t(parms[c].w) * parms[c].h) return {};
  }
  opj_image_t* image =
      opj_image_create(OPJ_UINT32(components.size()), parms, static_cast<OPJ_COLOR_SPACE>(colourSpace));
  if (!image) return {};
  image->x0 = image->y0 = 0;
  image->x1 = width;
  image->y1 = height;
  bool subsampled = false;
  for (size_t c = 0; c < components.size(); ++c) {
    image->comps[c].alpha = components[c].isAlpha ? 1 : 0;
    subsampled = subsampled || components[c].dx != 1 || components[c].dy != 1;
    std::memcpy(image->comps[c].data, components[c].samples.data(), components[c].samples.size() * 4);
  }
  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  parameters.tcp_numlayers = 1;
  // Rate 0 in a single layer means no size limit, so no coded data is dropped.
  parameters.tcp_rates[0] = 0;
  parameters.cp_disto_alloc = 1;
  // The colour transform mixes the first three components sample by sample, so they must be RGB
  // and of equal size.
  parameters.tcp_mct = components.size() >= 3 && !subsampled && colourSpace == OPJ_CLRSPC_SRGB ? 1 : 0;
  // Each further resolution halves the image, so the smallest side of any component sets the
  // limit, with 6 at most. A side of 10 goes 5, 2, 1 and gives 4; a side of 1 gives 1.
  uint32_t side = width < height ? width : height, levels = 1;
  for (const Component& k : components) {
    const uint32_t w = (width + k.dx - 1) / k.dx, h = (height + k.dy - 1) / k.dy;
    side = w < side ? w : side;
    side = h < side ? h : side;
  }
  while (side > 1 && levels < 6) side >>= 1, ++levels;
  parameters.numresolution = int(levels);
  Sink sink;
  opj_codec_t* codec = opj_create_compress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
  bool ok = codec && stream;
  if (ok) {
    opj_stream_set_write_function(stream, &writeSink);
    opj_stream_set_skip_function(stream, &skipSink);
    opj_stream_set_seek_function(stream, &seekSink);
    // No free function is passed, because the sink is a local that outlives the stream.
    opj_stream_set_user_data(stream, &sink, nullptr);
    // The steps must run in this order, and the chain stops at the first failure.
    ok = opj_setup_encoder(codec, &parameters, image) && opj_start_compress(codec, image, stream) &&
         opj_encode(codec, stream) && opj_end_compress(codec, stream);
  }
  if (stream) opj_stream_destroy(stream);
  if (codec) opj_destroy_codec(codec);
  opj_image_destroy(image);
  if (!ok) return {};
  return sink.bytes;
}

std::vector<uint8_t> encode(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t components,
                            bool jp2) {
  if (!pixels || !width || !height || components < 1 || components > 4) return {};
  std::vector<Component> planes(components);
  for (uint32_t c = 0; c < components; ++c) {
    // Alpha is the second of two components or the fourth of four.
    planes[c].isAlpha = (components == 2 && c == 1) || c == 3;
    planes[c].samples.resize(size_t(width) * height);
    // Picks every components-th byte: with 4 components, pixel 2 of plane 1 is byte 9.
    for (size_t i = 0; i < size_t(width) * height; ++i) planes[c].samples[i] = pixels[i * components + c];
  }
  return encodeComponents(planes, width, height, components >= 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY, jp2);
}

}  // namespace J2kEncoder
