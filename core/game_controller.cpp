/*
 * Looks up the current scene's player and controller on demand and holds them in static Refs,
 * which Awake resets when a new controller wakes. The database getters go through Instance() and
 * return null without a controller.
 */
#include "core/game_controller.h"

namespace Thornvale {

PlayerEventHandler* GameController::LocalPlayer() {
  if (!s_LocalPlayer) {
    Scene* scene = Scene::Current();
    s_LocalPlayer = scene ? scene->FindObjectOfType<PlayerEventHandler>() : nullptr;
  }
  return s_LocalPlayer.get();
}

GameController* GameController::Instance() {
  if (!s_Instance) {
    Scene* scene = Scene::Current();
    s_Instance = scene ? scene->FindObjectOfType<GameController>() : nullptr;
  }
  return s_Instance.get();
}

std::shared_ptr<Thornvale::SurfaceDatabase> GameController::SurfaceDatabase() {
  GameController* gc = Instance();
  return gc ? gc->m_SurfaceDatabase : nullptr;
}

std::shared_ptr<Thornvale::ItemDatabase> GameController::ItemDatabase() {
  GameController* gc = Instance();
  return gc ? gc->m_ItemDatabase : nullptr;
}

void GameController::Awake() {
  // The newest controller is the scene's; the lookups of an older scene are dropped.
  s_Instance = this;
  // The templated getters' caches compare their stored number with this one, so each searches
  // again on its next call.
  ++s_Generation;
  s_LocalPlayer.Reset();
}

}  // namespace Thornvale
