#pragma once
// Owns what the player holds: switching held objects (holster, wait, draw), attacking and aiming
// with the held weapon, and the camera's field of view while aiming.
#include <vector>

#include "core/entity_behaviour.h"
#include "platform/scene/live_instances.h"

namespace Thornvale {

class Camera;
class FPObject;
class FPWeaponBase;

class FPManager : public PlayerBehaviour {
 public:
  Ref<Camera> m_WorldCamera;
  Ref<Camera> m_FPCamera;
  float m_NormalFOV = 75.f;
  float m_AimFOV = 45.f;
  float m_FOVSetSpeed = 30.f;
  float m_AimSpeedMultiplier = 0.6f;
  float m_DrawTime = 0.7f;
  float m_HolsterTime = 0.5f;

  const std::vector<Ref<FPObject>>& Objects() const { return m_Objects; }
  FPObject* EquippedObject() const { return m_EquippedObject.get(); }
  FPWeaponBase* EquippedWeapon() const { return m_EquippedWeapon.get(); }

  bool Try_ChangeEquippedItem(SavableItemPtr item, bool instantly);
  bool OnTry_Attack(bool continuously);
  bool TryStart_Aim();

  void Awake() override;
  void Update() override;

 private:
  bool OnTry_AttackOnce() { return OnTry_Attack(false); }
  bool OnTry_AttackContinuously() { return OnTry_Attack(true); }
  void OnStop_Aim();
  void OnStop_Sleep();
  void OnChanged_IsCloseToAnObject();
  void TryEquipItem();
  void SetFOV(float target);
  Task C_SetFOV(float target);

  std::vector<Ref<FPObject>> m_Objects;
  Ref<FPObject> m_EquippedObject;
  Ref<FPWeaponBase> m_EquippedWeapon;
  float m_NextTimeCanEquip = 0;
  bool m_WaitingToEquip = false;
  bool m_WaitingToDisable = false;
  float m_NextTimeCanDisable = 0;
  Coroutine m_FOVSetter;
  LiveInstances<FPManager> m_Live{this};  // for the settings and builders that reach every one
};

}  // namespace Thornvale
