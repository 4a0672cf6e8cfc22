#pragma once
#include <deque>
#include <memory>

#include "core/entity_event_handler.h"
#include "platform/math/vector.h"
#include "platform/scene/transform.h"

namespace Thornvale {

class SavableItem;
class SleepingBag;
class BuildingPiece;
struct RaycastData;

using SavableItemPtr = std::shared_ptr<SavableItem>;
using RaycastDataPtr = std::shared_ptr<const RaycastData>;

// The hub on the player object.
class PlayerEventHandler : public EntityEventHandler {
 public:
  // Where the player last slept; (0, 0, 0) means never.
  Value<Vector3> LastSleepPosition{Vector3{}};
  Value<float> Stamina{100.f};
  // 100 = fully quenched / fed.
  Value<float> Thirst{100.f};
  Value<float> Hunger{100.f};
  // Armour from worn equipment.
  Value<int> Defense{0};
  Value<Vector2> MovementInput{Vector2{}};
  Value<Vector2> LookInput{Vector2{}};
  // Camera forward.
  Value<Vector3> LookDirection{Vector3{}};
  // Look input is ignored while true.
  Value<bool> ViewLocked{false};
  Value<float> MovementSpeedFactor{1.f};
  // Ladders whose trigger the player is inside, oldest first.
  std::deque<Ref<Transform>> NearLadders;
  // What the view ray currently hits (none when nothing).
  Value<RaycastDataPtr> RaycastData;
  Attempt<> InteractOnce;
  Value<bool> InteractContinuously{false};
  Value<bool> IsCloseToAnObject{false};
  // Equip an item (none = unequip); the bool asks for an instant switch.
  Attempt<SavableItemPtr, bool> ChangeEquippedItem;
  Value<SavableItemPtr> EquippedItem;
  // The equipped item's whole stack leaves the hotbar.
  Attempt<> DestroyEquippedItem;
  Attempt<SleepingBag*> StartSleeping;
  Activity Sleep;
  Activity Walk;
  Attempt<> AttackOnce;
  Attempt<> AttackContinuously;
  Value<bool> CanShowObjectPreview{false};
  Attempt<> PlaceObject;
  // Scroll input of this frame.
  Value<float> ScrollValue{0.f};
  Value<Ref<BuildingPiece>> SelectedBuildable;
  Activity SelectBuildable;
  Attempt<float> RotateObject;
  Activity Run;
  Activity Crouch;
  Activity Jump;
  Activity Aim;

  // Writes the player's position (called by the global save).
  void SaveGame();
  // Sets the position keys without flushing: the writer the whole-game save runs.
  void WritePosition();
  // The position a saved game left the player at; false when none was saved or it is damaged.
  static bool SavedPosition(Vector3& position);
};

}  // namespace Thornvale
