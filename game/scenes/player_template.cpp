/*
 * Assembles the first-person player in a single build: body components on the root, and below it a
 * chain of view root, look root and camera. The overload that takes a scene creates a root and
 * passes it to the other one, so both give the same player. PlayerParts carries the pointers out
 * to the scene's builder; fall damage and the input manager are separate calls, because they need
 * objects that BuildPlayer does not create.
 */
#include "game/scenes/player_template.h"

#include "core/player_event_handler.h"
#include "platform/audio/audio_listener.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "player/movement/cc_driven_controller.h"
#include "player/vitals/entity_vitals.h"
#include "player/movement/input_manager.h"
#include "player/movement/mouse_look.h"
#include "player/movement/player_input_handler.h"
#include "player/movement/root_height_handler.h"

namespace Thornvale {

PlayerParts BuildPlayer(GameObject& root, const PlayerSettings& settings) {
  Scene& scene = *root.scene();
  scene.BeginBuild();
  PlayerParts parts;
  parts.root = &root;
  // "GameObject" counts as having no name; a name the scene chose is kept.
  if (root.name().empty() || root.name() == "GameObject") root.SetName("Player");
  root.SetTag("Player");
  root.SetLayer(LayerMask::Player);
  // Loose items lying about neither block nor push the body; the view still finds them.
  Physics::IgnoreLayerCollision(LayerMask::Player, LayerMask::Pickup);
  // The body gets yaw alone, so the capsule stays upright; looking up or down belongs to the look
  // root.
  root.transform()->SetPositionAndRotation(settings.position, Quaternion::Euler(0, settings.yaw, 0));

  parts.hub = root.AddComponent<PlayerEventHandler>();
  // The object stands at the feet; the capsule rises from them.
  parts.controller = root.AddComponent<CharacterController>();
  parts.controller->SetHeight(PlayerTemplate::kHeight);
  parts.controller->SetRadius(PlayerTemplate::kRadius);
  // The centre lies at half the height: with 2 it is 1 above the feet, so the capsule spans 0 to
  // 2.
  parts.controller->SetCenter({0, PlayerTemplate::kHeight * 0.5f, 0});
  parts.input = root.AddComponent<PlayerInputHandler>();
  parts.input->m_ShowControls = settings.showControls;
  parts.movement = root.AddComponent<CCDrivenController>();

  // View root (crouch height) -> look root (pitch and roll) -> World Camera.
  parts.view = scene.CreateGameObject("FP Root", root.transform());
  parts.view->transform()->SetLocalPosition({0, PlayerTemplate::kEyeHeight, 0});
  parts.viewHeight = parts.view->AddComponent<RootHeightHandler>();
  parts.lookRoot = scene.CreateGameObject("Look Root", parts.view->transform());
  parts.worldCamera = scene.CreateGameObject("World Camera", parts.lookRoot->transform());
  parts.worldCamera->SetTag("MainCamera");
  parts.camera = parts.worldCamera->AddComponent<Camera>();
  parts.camera->fieldOfView = PlayerTemplate::kFieldOfView;
  parts.camera->nearClipPlane = 0.05f;
  parts.camera->farClipPlane = 600;
  parts.listener = parts.worldCamera->AddComponent<AudioListener>();

  parts.look = root.AddComponent<MouseLook>();
  // The look root hangs inside the view root, so lowering the view for a crouch moves the camera
  // and leaves the look's rotation alone.
  parts.look->m_LookRoot.Reset(parts.lookRoot->transform());
  parts.look->m_PlayerRoot.Reset(root.transform());
  scene.EndBuild();
  return parts;
}

PlayerParts BuildPlayer(Scene& scene, const PlayerSettings& settings) {
  return BuildPlayer(*scene.CreateGameObject("Player"), settings);
}

// The header's figures fit a share of (speed - 8.5) / (25 - 8.5): landing at 10 gives 0.09, about
// 8 of 100 health after resistance.
void SetPlayerFallDamage(EntityVitals& vitals) {
  vitals.m_MinFallSpeed = PlayerTemplate::kMinFallSpeed;
  vitals.m_MaxFallSpeed = PlayerTemplate::kMaxFallSpeed;
  vitals.m_FallDamageFromMinSpeed = true;
}

InputSystem::InputManager* AddInputManager(Scene& scene) {
  auto* manager = scene.CreateGameObject("InputManager")->AddComponent<InputSystem::InputManager>();
  manager->m_InputData = InputSystem::InputData::LoadDefault();
  return manager;
}

}  // namespace Thornvale
