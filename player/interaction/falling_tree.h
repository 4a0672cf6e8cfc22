#pragma once
// A felled tree: its stump stays where the tree stood, and the tree itself tips over away from
// the one who felled it, lies a moment and then sinks away. Spawned by the tree helpers in the
// place of the terrain tree they hide, with that tree's turn and size.
#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/scene/template.h"

namespace Thornvale {

class FallingTree : public Component {
 public:
  // What falls (the terrain's tree prototype) and what stays (the stump); both are built under
  // this object, which stands at the tree's foot with its turn, before the first frame.
  TemplateRef m_Model;
  TemplateRef m_Stump;
  // The size of the tree that was felled (width, height, width); the model and stump get it, so
  // the falling part keeps its proportions when it lies down.
  Vector3 m_ModelScale{1, 1, 1};
  // Height above the foot at which the trunk is cut: the falling part starts there.
  float m_CutHeight = 0.4f;
  // Seconds to fall, degrees from upright when down on flat ground, seconds lying, seconds to
  // sink away. On a slope the tree comes to rest on the ground: less far uphill, further down.
  float m_FallDuration = 1.6f;
  float m_FallAngle = 84.f;
  // How far along the trunk the ground is looked for when it falls.
  float m_RestLength = 5.f;
  float m_LieDuration = 2.5f;
  float m_SinkDuration = 1.5f;
  float m_SinkDepth = 2.5f;
  // The direction (on the ground) it falls to; set before the first frame, for example away
  // from the player.
  Vector3 m_FallDirection{0, 0, 1};

  // Degrees from upright now.
  float angle() const { return m_Angle; }
  // The falling part, until it is gone.
  GameObject* fallingPart() const { return m_Pivot.get(); }
  GameObject* stump() const { return m_StumpObject.get(); }

  void Start() override;

 private:
  Task C_Fall();
  void Build();
  // The angle at which the trunk lies on whatever is under it.
  float RestingAngle() const;
  void Tilt(float degrees, float sink);

  float m_Angle = 0;
  Ref<GameObject> m_Pivot;
  Ref<GameObject> m_StumpObject;
};

}  // namespace Thornvale
