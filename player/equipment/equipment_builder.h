#pragma once
// The player's first-person rig and the interaction HUD as trees of scene objects, for the
// gameplay scene to build: one held object per holdable item of the game, and the hotbar,
// item details panel and crosshair on the canvas.
#include <functional>
#include <string>
#include <vector>

namespace Thornvale {

class Camera;
class GameObject;
class CrosshairManager;
class FPManager;
class FPObject;
class Hotbar;
class ItemInspector;
class PlayerEventHandler;
class Transform;
struct InventoryScreen;

// How the spear and the bow are used, said on their first draws and on a click without aiming.
inline constexpr const char* kSpearHint = "Spear: hold the right mouse button to aim, then click the left to throw.";
inline constexpr const char* kSpearHintKey = "AimHint_Spear";
inline constexpr const char* kBowHint = "Bow: hold the right mouse button to draw, then click the left to shoot.";
inline constexpr const char* kBowHintKey = "AimHint_Bow";

struct EquipmentRig {
  FPManager* manager = nullptr;
  std::vector<FPObject*> objects;
  Camera* fpCamera = nullptr;  // draws the held objects over the world, at their own view angle
};

// Gives a held object its look (the game's content builds the axe's handle and head under it).
using HeldModelBuilder = std::function<void(GameObject& heldObject, const std::string& itemName)>;

// Builds "FP Rig" under the world camera with the held objects and the manager on the player.
// The held objects are on the first-person layer, which "FP Camera" (beside the rig) draws over
// the world camera's picture; the world camera's field of view is the manager's normal one.
EquipmentRig BuildEquipmentRig(PlayerEventHandler* player, Camera* worldCamera, const HeldModelBuilder& models = {});

struct InteractionHud {
  Hotbar* hotbar = nullptr;
  ItemInspector* inspector = nullptr;
  CrosshairManager* crosshair = nullptr;
};

// The hotbar goes on the screen's "Hotbar" container, the details panel into the inventory
// window, the crosshair and the prompt at the centre of `canvas`.
InteractionHud BuildInteractionHud(Transform* canvas, const InventoryScreen& screen);

}  // namespace Thornvale
