#include "game/scenes/gameplay.h"

#include "core/game_controller.h"
#include "core/player_event_handler.h"
#include "platform/scene/scene.h"

namespace Thornvale {

void BuildGameplayScene(Scene& scene) {
  GameObject* controller = scene.CreateGameObject("GameController");
  controller->AddComponent<GameController>();

  GameObject* player = scene.CreateGameObject("Player");
  player->SetTag("Player");
  player->transform()->SetPosition({0, 1, 0});
  player->AddComponent<PlayerEventHandler>();
  GameObject* head = scene.CreateGameObject("Head", player->transform());
  head->transform()->SetLocalPosition({0, 0.7f, 0});
  scene.CreateGameObject("World Camera", head->transform());
}

}  // namespace Thornvale
