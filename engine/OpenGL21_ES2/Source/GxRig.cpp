/*
 * Copies a parsed JOM rig into plain arrays that the object owns, so that nothing points back into
 * the document afterwards. The constructor sizes the node, bind-pose and channel tables from the
 * arrays found, fills gaps with zeros, and files each clip under its name. Clips and their
 * channels are raw allocations, freed by one helper both for a refused clip and on destruction.
 */
#include "GxRig.h"

#include <algorithm>

#include "SaturatingCast.h"

namespace {

unsigned lengthOf(const JOM::Array* a) { return a ? a->count() : 0; }
// Limits the count before narrowing: 70000 elements give 65535, where a bare cast would give 4464.
uint16_t u16Count(const JOM::Array* a) { return uint16_t(std::min<unsigned>(lengthOf(a), 65535)); }
uint16_t u16At(const JOM::Array* a, unsigned i) { return i < lengthOf(a) ? uint16_t(a->getInt(i)) : 0; }

// Frames go before the channel array that holds their pointers. Channels without frames hold null,
// which delete[] accepts.
void deleteClip(GxRig::Clip* clip) {
  for (uint16_t c = 0; c < clip->channelCount; ++c) delete[] clip->channels[c].frames;
  delete[] clip->channels;
  delete clip;
}

}  // namespace

GxRig::GxRig(const JOM::Object* rig) {
  const JOM::Array* tree = rig ? rig->getArray("tree") : nullptr;
  const JOM::Array* poses = rig ? rig->getArray("bindpose") : nullptr;
  const JOM::Array* clips = rig ? rig->getArray("clips") : nullptr;
  m_nodeCount = u16Count(tree);
  m_bindPoseCount = u16Count(poses);
  m_nodes = m_nodeCount ? new Node[m_nodeCount] : nullptr;
  for (uint16_t i = 0; i < m_nodeCount; ++i) {
    const JOM::Array* t = tree->getArray(i);
    const uint16_t a = u16At(t, 0), b = u16At(t, 1), c = u16At(t, 2);
    m_nodes[i] = Node{{a, c, b, 0}};
    // Holds the largest second value for now; the 1 is added after the loop, so an empty tree
    // gives a slot count of 1.
    m_slotCount = std::max(m_slotCount, b);
  }
  m_bindPoses = m_bindPoseCount ? new Matrix3D[m_bindPoseCount] : nullptr;
  for (uint16_t i = 0; i < m_bindPoseCount; ++i) {
    const JOM::Array* m = poses->getArray(i);
    for (unsigned k = 0; k < 16; ++k) m_bindPoses[i].m[k] = k < lengthOf(m) ? m->getNumber(k) : 0.0f;
  }
  m_slotCount = uint16_t(m_slotCount + 1);
  for (unsigned i = 0; i < lengthOf(clips); ++i) {
    const JOM::Object* o = clips->getObject(i);
    if (!o) continue;
    auto* clip = new Clip;
    clip->rate = o->getNumber("rate");
    clip->frameCount = saturatingCast<int32_t>(o->getNumber("framenum"));
    const JOM::Array* channels = o->getArray("channels");
    clip->channelCount = u16Count(channels);
    clip->channels = clip->channelCount ? new Channel[clip->channelCount] : nullptr;
    for (uint16_t c = 0; c < clip->channelCount; ++c) readChannel(channels->getObject(c), clip->channels[c]);
    KivWString* name = o->getString("name");
    // The map refuses a clip by returning null, and then the clip is still ours to delete. A clip
    // without a name is filed under the empty string.
    const bool kept = m_clips.insert(clip, name ? *name : KivWString()) != nullptr;
    delete name;
    if (!kept) deleteClip(clip);
  }
}

void GxRig::readChannel(const JOM::Object* o, Channel& channel) {
  if (!o) return;
  channel.identityMask = uint16_t(o->getInt("identmask"));
  channel.animationMask = uint16_t(o->getInt("animmask"));
  channel.translationScale = o->getNumber("transscale");
  const JOM::Array* base = o->getArray("basetrs");
  for (unsigned k = 0; k < 9; ++k) channel.base[k] = u16At(base, k);
  const JOM::Array* frames = o->getArray("frames");
  channel.frameCount = u16Count(frames);
  // The first row sets the width of the whole table. With 30 rows and 7 values in the first, 210
  // values are stored, and value 3 of frame 2 sits at 2 x 7 + 3 = 17.
  channel.valuesPerFrame = channel.frameCount ? u16Count(frames->getArray(0)) : 0;
  const size_t total = size_t(channel.frameCount) * channel.valuesPerFrame;
  if (!total) return;
  channel.frames = new uint16_t[total];
  for (uint16_t f = 0; f < channel.frameCount; ++f) {
    const JOM::Array* row = frames->getArray(f);
    for (uint16_t v = 0; v < channel.valuesPerFrame; ++v)
      channel.frames[size_t(f) * channel.valuesPerFrame + v] = u16At(row, v);
  }
}

GxRig::~GxRig() {
  delete[] m_bindPoses;
  delete[] m_nodes;
  // Only the values are deleted during the walk; the map's nodes must last until clear, since next
  // still reads them.
  for (auto* n = m_clips.first(); n; n = m_clips.next(n)) deleteClip(n->value);
  m_clips.clear();
}

const GxRig::Clip* GxRig::findClip(const KivWString& name) const {
  const auto* n = m_clips.find(name);
  return n ? n->value : nullptr;
}
