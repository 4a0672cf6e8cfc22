#pragma once
// The first-person player as every scene builds it: the hub, the capsule and its movement, the
// input handler, the look and the view's crouch height, and the "World Camera" with the ears.
// Later parts of the player (vitals, equipment, interaction) are added to the returned objects.
#include "platform/math/vector.h"

namespace Thornvale {

class AudioListener;
class Camera;
class CCDrivenController;
class CharacterController;
class EntityVitals;
class GameObject;
class MouseLook;
class PlayerEventHandler;
class PlayerInputHandler;
class RootHeightHandler;
class Scene;

namespace InputSystem {
class InputManager;
}

struct PlayerParts {
  GameObject* root = nullptr;  // tagged "Player"; carries the hub, capsule, movement, input, look
  PlayerEventHandler* hub = nullptr;
  CharacterController* controller = nullptr;
  CCDrivenController* movement = nullptr;
  PlayerInputHandler* input = nullptr;
  MouseLook* look = nullptr;
  GameObject* view = nullptr;  // the first-person root, lowered while crouching
  RootHeightHandler* viewHeight = nullptr;
  GameObject* lookRoot = nullptr;  // pitched and rolled by the look
  GameObject* worldCamera = nullptr;  // "World Camera", tagged "MainCamera"
  Camera* camera = nullptr;
  AudioListener* listener = nullptr;
};

struct PlayerSettings {
  // Where the feet stand (world space), and which way the body faces (yaw only, degrees).
  Vector3 position;
  float yaw = 0;
  bool showControls = false;  // the on-screen legend with its "Quit!" button
};

namespace PlayerTemplate {
// Capsule standing height; crouching halves it, and the view drops by the same metre.
inline constexpr float kHeight = 2.f;
inline constexpr float kRadius = 0.4f;
inline constexpr float kEyeHeight = 1.7f;
// The world camera's vertical field of view: the one normal view angle, to which aiming returns.
inline constexpr float kFieldOfView = 60.f;
// Falls, as landing speeds under the movement's gravity of 20. The speed sent is that of the
// frame before the landing, so at 60 frames a second it reads a little under sqrt(2 x 20 x drop):
// a jump lands at about 6, a 1.5 m step down at 6.7 to 7.7, both well below the threshold. From
// there the cost grows with the speed; after the vitals' resistance of 0.1 a 3 m drop (10 to 11)
// takes about 8 to 13 health, 10 m (19.3 to 20) about 60, and 20 m (27.7 to 28.3) more than the
// 100 a player has.
inline constexpr float kMinFallSpeed = 8.5f;
inline constexpr float kMaxFallSpeed = 25.f;
}  // namespace PlayerTemplate

// The player's fall damage (the values above), for the scenes that give him vitals.
void SetPlayerFallDamage(EntityVitals& vitals);

// Builds the player on `root` (named "Player" when it has no name of its own) and under it,
// standing at the settings' position. Every component wakes once the whole hierarchy exists and
// its references are set.
PlayerParts BuildPlayer(GameObject& root, const PlayerSettings& settings = {});
// The same, on a new root object "Player" in `scene`.
PlayerParts BuildPlayer(Scene& scene, const PlayerSettings& settings = {});

// The scene's named input, from the game's bindings asset; the player's input handler needs it.
InputSystem::InputManager* AddInputManager(Scene& scene);

}  // namespace Thornvale
