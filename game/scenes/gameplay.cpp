#include "game/scenes/gameplay.h"

#include "core/game_controller.h"
#include "core/player_event_handler.h"
#include "game/content/world_content.h"
#include "platform/audio/audio_listener.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"

namespace Thornvale {

void BuildGameplayScene(Scene& scene) {
  Content::World world = Content::BuildWorld(scene);

  GameObject* controller = scene.CreateGameObject("GameController");
  controller->AddComponent<GameController>();

  GameObject* player = scene.CreateGameObject("Player");
  player->SetTag("Player");
  player->transform()->SetPosition(world.spawnPoint + Vector3{0, 1, 0});
  player->AddComponent<PlayerEventHandler>();
  GameObject* head = scene.CreateGameObject("Head", player->transform());
  head->transform()->SetLocalPosition({0, 0.7f, 0});
  GameObject* eyes = scene.CreateGameObject("World Camera", head->transform());
  eyes->SetTag("MainCamera");
  Camera* camera = eyes->AddComponent<Camera>();
  camera->fieldOfView = 60;
  camera->nearClipPlane = 0.05f;
  camera->farClipPlane = 600;
  eyes->AddComponent<AudioListener>();
}

}  // namespace Thornvale
