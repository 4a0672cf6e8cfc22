#pragma once
// A body that goes limp: its bones' rigid bodies stop following the animation and fall under
// physics, on a layer of their own, until it is switched off again.
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/component.h"

namespace Thornvale {

class Rigidbody;
class Transform;

class Ragdoll : public Component {
 public:
  Ref<Rigidbody> m_Pelvis;
  std::string m_NormalLayer = "Default";
  std::string m_RagdollLayer = "Default";
  // Bones that leave their parent while limp (a weapon hand that must not drag the camera along).
  std::vector<std::pair<Ref<Transform>, Ref<Transform>>> m_BonesToReparent;
  bool m_AutoAssignHitboxes = false;

  const std::vector<Ref<Rigidbody>>& Bones() const { return m_Bones; }

  void Awake() override;
  void Enable();
  void Disable();

 private:
  void SetLayer(Rigidbody& bone, const std::string& layer);

  std::vector<Ref<Rigidbody>> m_Bones;
};

}  // namespace Thornvale
