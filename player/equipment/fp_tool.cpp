#include "player/equipment/fp_tool.h"

#include "core/raycast_data.h"
#include "platform/physics/collider.h"
#include "player/interaction/mineable_object.h"

namespace Thornvale {

void FPTool::On_Hit() {
  // Taken before the melee hit, which may wear the tool out and change what the hub holds.
  const RaycastData* data = CurrentHit();
  Ref<MineableObject> mineable;
  if (data && data->HitInfo.collider) mineable = data->HitInfo.collider->GetComponentInParent<MineableObject>();

  FPMelee::On_Hit();

  if (mineable) mineable->OnToolHit(m_ToolPurposes, m_DamagePerHit, m_Efficiency);
}

}  // namespace Thornvale
