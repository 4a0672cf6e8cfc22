#pragma once
// A melee tool that also gathers: an axe cuts wood, a pickaxe breaks rocks.
#include <vector>

#include "player/equipment/fp_melee.h"
#include "player/interaction/tool_purpose.h"

namespace Thornvale {

class FPTool : public FPMelee {
 public:
  using ToolPurpose = Thornvale::ToolPurpose;

  std::vector<ToolPurpose> m_ToolPurposes;
  float m_Efficiency = 0.5f;

  void On_Hit() override;
};

}  // namespace Thornvale
