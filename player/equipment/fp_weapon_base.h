#pragma once
// A held object that attacks: melee weapons and tools, bows, spears, firearms.
#include "player/equipment/fp_object.h"

namespace Thornvale {

class Camera;

class FPWeaponBase : public FPObject {
 public:
  bool CanBeUsed = true;
  Message<> m_Attack;
  // Whether it may attack or aim while the view ray is "too close" to an object.
  bool m_UseWhileNearObjects = true;

  Message<>& Attack() { return m_Attack; }

  virtual bool TryAttackOnce(Camera* camera) { return false; }
  virtual bool TryAttackContinuously(Camera* camera) { return false; }
};

}  // namespace Thornvale
