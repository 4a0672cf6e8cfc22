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
}  // namespace PlayerTemplate

// Builds the player on `root` (named "Player" when it has no name of its own) and under it,
// standing at the settings' position. Every component wakes once the whole hierarchy exists and
// its references are set.
PlayerParts BuildPlayer(GameObject& root, const PlayerSettings& settings = {});
// The same, on a new root object "Player" in `scene`.
PlayerParts BuildPlayer(Scene& scene, const PlayerSettings& settings = {});

// The scene's named input, from the game's bindings asset; the player's input handler needs it.
InputSystem::InputManager* AddInputManager(Scene& scene);

}  // namespace Thornvale
