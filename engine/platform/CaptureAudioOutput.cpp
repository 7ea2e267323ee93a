/*
 * Mixes one buffer on the caller's thread per bufferDone call, reusing a single array, until
 * close() makes further calls return null.
 */
#include "CaptureAudioOutput.h"

namespace Platform {

CaptureAudioOutput::CaptureAudioOutput(FillFn fill, void* context) : AudioOutput(fill, context) {}

CaptureAudioOutput::~CaptureAudioOutput() { close(); }

void CaptureAudioOutput::close() { m_closed = true; }

const int16_t* CaptureAudioOutput::bufferDone() {
  if (m_closed) return nullptr;
  fill(m_samples, kAudioBufferFrames);
  ++m_count;
  return m_samples;
}

}  // namespace Platform
