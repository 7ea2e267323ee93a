#include "J2kEncoder.h"

#include <openjpeg.h>

#include <cstring>

namespace {

struct Sink {
  std::vector<uint8_t> bytes;
  size_t position = 0;
};

OPJ_SIZE_T writeSink(void* buffer, OPJ_SIZE_T size, void* user) {
  auto* sink = static_cast<Sink*>(user);
  if (sink->position + size > sink->bytes.size()) sink->bytes.resize(sink->position + size);
  std::memcpy(sink->bytes.data() + sink->position, buffer, size);
  sink->position += size;
  return size;
}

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

std::vector<uint8_t> encode(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t components, bool jp2) {
  if (!pixels || !width || !height || components < 1 || components > 4) return {};
  opj_image_cmptparm_t parms[4];
  std::memset(parms, 0, sizeof parms);
  for (uint32_t c = 0; c < components; ++c) {
    parms[c].dx = parms[c].dy = 1;
    parms[c].w = width;
    parms[c].h = height;
    parms[c].prec = 8;
    parms[c].sgnd = 0;
  }
  const OPJ_COLOR_SPACE space = components >= 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY;
  opj_image_t* image = opj_image_create(components, parms, space);
  if (!image) return {};
  image->x0 = image->y0 = 0;
  image->x1 = width;
  image->y1 = height;
  for (uint32_t c = 0; c < components; ++c) {
    if ((components == 2 && c == 1) || c == 3) image->comps[c].alpha = 1;
    for (size_t i = 0; i < size_t(width) * height; ++i) image->comps[c].data[i] = pixels[i * components + c];
  }
  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  parameters.tcp_numlayers = 1;
  parameters.tcp_rates[0] = 0;
  parameters.cp_disto_alloc = 1;
  parameters.tcp_mct = components >= 3 ? 1 : 0;
  uint32_t side = width < height ? width : height, levels = 1;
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
    opj_stream_set_user_data(stream, &sink, nullptr);
    ok = opj_setup_encoder(codec, &parameters, image) && opj_start_compress(codec, image, stream) &&
         opj_encode(codec, stream) && opj_end_compress(codec, stream);
  }
  if (stream) opj_stream_destroy(stream);
  if (codec) opj_destroy_codec(codec);
  opj_image_destroy(image);
  if (!ok) return {};
  return sink.bytes;
}

}  // namespace J2kEncoder
