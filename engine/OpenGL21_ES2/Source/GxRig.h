// A mesh's rig as its geometry file holds it: a node tree, bind-pose
// matrices and named animation clips of quantised channels. Nothing in the
// engine evaluates it; it is kept with its mesh for the model code. Missing
// members count as empty arrays; rows longer than their table (frame rows
// past the first row's length, base values past 9) are cut, missing values
// read as 0. Main thread only.
#pragma once
#include <cstdint>

#include "JOM.h"
#include "KivMap.h"
#include "KivObject.h"
#include "KivWString.h"
#include "Matrix3D.h"

class GxRig : public KivObject {
 public:
  struct Channel {
    uint16_t identityMask = 0;
    uint16_t animationMask = 0;
    float translationScale = 0.0f;
    uint16_t base[9] = {};
    uint16_t frameCount = 0;
    uint16_t valuesPerFrame = 0;
    uint16_t* frames = nullptr;  // frameCount x valuesPerFrame, owned
  };
  struct Clip {
    uint16_t channelCount = 0;
    uint16_t reserved = 0;
    float rate = 0.0f;
    int32_t frameCount = 0;
    Channel* channels = nullptr;  // owned
  };
  // A tree triple (a, b, c) of the file is kept as (a, c, b, 0).
  struct Node {
    uint16_t v[4];
  };

  explicit GxRig(const JOM::Object* rig);
  ~GxRig() override;
  GxRig(const GxRig&) = delete;
  GxRig& operator=(const GxRig&) = delete;

  uint16_t getNodeCount() const { return m_nodeCount; }
  uint16_t getBindPoseCount() const { return m_bindPoseCount; }
  // The largest second value of the tree triples + 1.
  uint16_t getSlotCount() const { return m_slotCount; }
  const Node* getNodes() const { return m_nodes; }
  const Matrix3D* getBindPoses() const { return m_bindPoses; }
  const KivMap<Clip*, KivWString>& getClips() const { return m_clips; }
  const Clip* findClip(const KivWString& name) const;

 private:
  static void readChannel(const JOM::Object* o, Channel& channel);

  uint16_t m_nodeCount = 0;
  uint16_t m_bindPoseCount = 0;
  uint16_t m_slotCount = 0;
  Matrix3D* m_bindPoses = nullptr;
  Node* m_nodes = nullptr;
  KivMap<Clip*, KivWString> m_clips;
};
