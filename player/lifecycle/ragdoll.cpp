/*
 * Switches a set of rigid bodies between kinematic and physics-driven. Awake collects them once,
 * and Enable and Disable then walk that list, changing each bone's mode and layer together.
 */
#include "player/lifecycle/ragdoll.h"

#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "player/vitals/hitbox.h"

namespace Thornvale {

// The bones are the pelvis and every rigid body below the ragdoll's object.
void Ragdoll::Awake() {
  m_Bones.clear();
  if (m_Pelvis) m_Bones.emplace_back(m_Pelvis.get());
  for (Rigidbody* body : gameObject()->GetComponentsInChildren<Rigidbody>(true)) {
    // The pelvis already heads the list and must not be entered twice. Skipping it here also means
    // it gets no automatic HitBox.
    if (body == m_Pelvis.get()) continue;
    m_Bones.emplace_back(body);
    if (m_AutoAssignHitboxes && !body->GetComponent<HitBox>()) body->gameObject()->AddComponent<HitBox>();
  }
  // The body starts out kinematic and on the normal layer, whatever the scene had set.
  Disable();
}

void Ragdoll::SetLayer(Rigidbody& bone, const std::string& layer) {
  const int index = LayerMask::NameToLayer(layer);
  // A layer name that is not known gives a negative index, and the bone then keeps its layer.
  if (index >= 0) bone.gameObject()->SetLayer(index);
}

void Ragdoll::Enable() {
  for (const Ref<Rigidbody>& bone : m_Bones) {
    if (!bone) continue;
    bone->SetKinematic(false);
    SetLayer(*bone, m_RagdollLayer);
  }
  for (auto& [bone, parent] : m_BonesToReparent)
    if (bone) bone->SetParent(parent.get(), true);
}

void Ragdoll::Disable() {
  for (const Ref<Rigidbody>& bone : m_Bones) {
    if (!bone) continue;
    bone->SetKinematic(true);
    SetLayer(*bone, m_NormalLayer);
  }
}

}  // namespace Thornvale
