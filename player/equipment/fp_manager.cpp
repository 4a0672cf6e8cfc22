/*
 * Switches the player's held objects and decides when they may attack or aim. A change of item
 * first holsters the old object and sets two deadlines; Update then disables the old object and
 * draws the one whose name matches the item. Attack requests go through OnTry_Attack to the
 * equipped weapon, while aiming changes the world camera's view angle and the walking speed.
 * m_EquippedObject and m_EquippedWeapon are shared by all these paths and are empty between
 * objects.
 */
#include "player/equipment/fp_manager.h"

#include "platform/math/mathf.h"
#include "platform/render/camera.h"
#include "platform/time/time.h"
#include "player/equipment/fp_hitscan.h"
#include "player/equipment/fp_object.h"
#include "player/equipment/fp_weapon_base.h"
#include "player/interaction/player_inventory.h"

namespace Thornvale {

void FPManager::Awake() {
  PlayerEventHandler* player = Player();
  if (player) {
    player->ChangeEquippedItem.SetTryer(this, &FPManager::Try_ChangeEquippedItem);
    player->AttackOnce.SetTryer(this, &FPManager::OnTry_AttackOnce);
    player->AttackContinuously.SetTryer(this, &FPManager::OnTry_AttackContinuously);
    player->Aim.AddStartTryer(this, &FPManager::TryStart_Aim);
    player->Aim.AddStopListener(this, &FPManager::OnStop_Aim);
    player->Sleep.AddStopListener(this, &FPManager::OnStop_Sleep);
    player->IsCloseToAnObject.AddChangeListener(this, &FPManager::OnChanged_IsCloseToAnObject);
  }
  for (FPObject* object : GetComponentsInChildren<FPObject>(true)) m_Objects.emplace_back(object);
  // Everything starts switched off; TryEquipItem later activates the one object that matches.
  for (const Ref<FPObject>& object : m_Objects) object->gameObject()->SetActive(false);
}

bool FPManager::Try_ChangeEquippedItem(SavableItemPtr item, bool instantly) {
  PlayerEventHandler* player = Player();
  if (item == player->EquippedItem.Get()) return false;

  const float now = Time::time();
  m_WaitingToEquip = true;
  // Both deadlines match when an object is put away: with a holster time of 0.5 s, a change at 10
  // s sets each to 10.5. Empty hands or an instant change wait for no holster. Another change in
  // the meantime resets them, and the newest item is drawn.
  m_NextTimeCanEquip = now + (!instantly && m_EquippedObject ? m_HolsterTime : 0.f);
  if (m_EquippedObject) {
    m_EquippedObject->On_Holster();
    m_WaitingToDisable = true;
    m_NextTimeCanDisable = now + (!instantly ? m_HolsterTime : 0.f);
  }
  player->EquippedItem.Set(std::move(item));
  return true;
}

void FPManager::Update() {
  const float now = Time::time();
  // Disabling must come before equipping, as both can fall due in the same frame; the other way
  // round, the freshly drawn object would be switched off and forgotten.
  if (m_WaitingToDisable && now > m_NextTimeCanDisable) {
    if (m_EquippedObject) {
      // On, then off: the object's own disable handling runs even if it was switched off already.
      m_EquippedObject->gameObject()->SetActive(true);
      m_EquippedObject->gameObject()->SetActive(false);
    }
    m_EquippedObject = nullptr;
    m_EquippedWeapon = nullptr;
    m_WaitingToDisable = false;
  }
  if (m_WaitingToEquip && now > m_NextTimeCanEquip) {
    TryEquipItem();
    m_WaitingToEquip = false;
  }
}

void FPManager::TryEquipItem() {
  PlayerEventHandler* player = Player();
  const SavableItemPtr& item = player->EquippedItem.Get();
  // A null item means empty hands: the old object is already cleared, and nothing replaces it.
  if (!item) return;
  for (const Ref<FPObject>& object : m_Objects) {
    if (!object || object->m_ObjectName != item->Name()) continue;
    object->gameObject()->SetActive(true);
    object->On_Draw(item);
    m_EquippedObject = object;
    // Null for a held object that is not a weapon, which makes OnTry_Attack refuse.
    m_EquippedWeapon = dynamic_cast<FPWeaponBase*>(object.get());
    if (m_FPCamera) m_FPCamera->fieldOfView = static_cast<float>(object->m_TargetFOV);
    return;
  }
}

bool FPManager::OnTry_Attack(bool continuously) {
  PlayerEventHandler* player = Player();
  FPWeaponBase* weapon = m_EquippedWeapon.get();
  if (!weapon) return false;
  if (player->IsCloseToAnObject.Get() && !weapon->m_UseWhileNearObjects) return false;
  if (!player->NearLadders.empty() || player->Run.Active || PlayerInventory::IsOpen()) return false;
  // The draw time has to pass before the first attack, counted from the weapon's last draw.
  if (Time::time() <= weapon->LastDrawTime + m_DrawTime) return false;
  return continuously ? weapon->TryAttackContinuously(m_WorldCamera.get()) : weapon->TryAttackOnce(m_WorldCamera.get());
}

bool FPManager::TryStart_Aim() {
  PlayerEventHandler* player = Player();
  FPWeaponBase* weapon = m_EquippedWeapon.get();
  if (!player->NearLadders.empty()) return false;
  if (player->IsCloseToAnObject.Get() && (!weapon || !weapon->m_UseWhileNearObjects)) return false;
  if (!m_EquippedObject) return false;
  if (Time::time() <= m_NextTimeCanEquip + m_DrawTime) return false;
  if (PlayerInventory::IsOpen() || player->Run.Active) return false;

  // Only hitscan guns narrow the view; other objects, the bow included, just change the movement
  // speed.
  if (dynamic_cast<FPHitscan*>(m_EquippedObject.get())) SetFOV(m_AimFOV);
  player->MovementSpeedFactor.Set(m_AimSpeedMultiplier);
  return true;
}

void FPManager::OnStop_Aim() {
  SetFOV(m_NormalFOV);
  Player()->MovementSpeedFactor.Set(1.f);
}

void FPManager::OnStop_Sleep() {
  if (m_EquippedObject) m_EquippedObject->On_Draw(Player()->EquippedItem.Get());
}

void FPManager::OnChanged_IsCloseToAnObject() {
  PlayerEventHandler* player = Player();
  // TryStart_Aim checks closeness only when aiming begins, so an aim already held has to be ended
  // when the player walks up to something.
  if (player->IsCloseToAnObject.Get() && player->Aim.Active && m_EquippedWeapon &&
      !m_EquippedWeapon->m_UseWhileNearObjects)
    player->Aim.ForceStop();
}

void FPManager::SetFOV(float target) {
  // Stopping the previous fade keeps two coroutines from pulling the view angle towards different
  // targets. The new one continues from the current angle.
  StopCoroutine(m_FOVSetter);
  m_FOVSetter = StartCoroutine(C_SetFOV(target), "C_SetFOV");
}

Task FPManager::C_SetFOV(float target) {
  // Exact comparison works because MoveTowards never passes the target and returns it once within
  // reach of a step.
  while (m_WorldCamera && m_WorldCamera->fieldOfView != target) {
    m_WorldCamera->fieldOfView =
        Mathf::MoveTowards(m_WorldCamera->fieldOfView, target, m_FOVSetSpeed * Time::deltaTime());
    if (m_WorldCamera->fieldOfView == target) break;
    co_await NextFrame{};
  }
}

}  // namespace Thornvale
