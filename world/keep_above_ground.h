#pragma once
// Keeps a loose body in the world: thrown hard or sliding fast, a small box can tunnel through the
// terrain's surface and fall for ever, taking what the player owned with it. Found under the
// ground, it is set back on it, at rest.
#include "platform/scene/component.h"

namespace Thornvale {

class Terrain;

class KeepAboveGround : public Component {
 public:
  // How far below the ground it may be before it counts as fallen through.
  float m_Tolerance = 0.25f;
  // Where it is put back: this far above the ground.
  float m_Lift = 0.15f;

  void FixedUpdate() override;

 private:
  Ref<Terrain> m_Terrain;
  bool m_Searched = false;
};

}  // namespace Thornvale
