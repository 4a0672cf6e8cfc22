/*
 * Carries out the requests to switch the game controls and to show a message, which other code
 * makes through hooks. Awake installs the hooks, Start registers the instance and shows or hides
 * the objects that depend on the tutorial flag, and OnDestroy takes the hooks down. The last
 * control state set is kept in m_ControlsOn, which tells the inventory listener whether there is
 * anything to switch back on.
 */
#include "progression/game_manager.h"

#include "core/level_events.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/tween.h"
#include "player/player_input_handler.h"
#include "progression/gameplay_script_handler.h"
#include "progression/level_flow_hooks.h"
#include "progression/level_keys.h"

namespace Thornvale {

void GameManager::Awake() {
  // The movement input and the screens below this layer reach the controls and the panel here.
  Ref<GameManager> self(this);
  PlayerControlHooks::GameControlOFF = [self] {
    if (self) self->GameControlOFF();
  };
  PlayerControlHooks::GameControlONN = [self] {
    if (self) self->GameControlONN();
  };
  LevelEvents::NotEnoughResources = [self](const std::string& message) {
    if (self) self->NotEnoughResources(message);
  };
  // The inventory also closes by its own key or button; the controls come back then too.
  PlayerControlHooks::InventoryStateChanged.Add(Callback<void()>(this, &GameManager::OnChanged_InventoryState));
}

void GameManager::OnChanged_InventoryState() {
  // This runs on opening as well as closing, so both conditions are needed: the controls return
  // only if they are off and the inventory is now closed.
  if (!m_ControlsOn && !PlayerControlHooks::IsInventoryOpen()) GameControlONN();
}

void GameManager::OnDestroy() {
  // If another manager is the instance, the hooks are left to it. An empty instance also allows
  // the clearing, which covers a manager destroyed before any Start ran.
  if (s_Instance.get() == this || !s_Instance) {
    PlayerControlHooks::GameControlOFF = PlayerControlHooks::GameControlONN = nullptr;
    LevelEvents::NotEnoughResources = nullptr;
  }
}

void GameManager::Start() {
  s_Instance = this;
  const bool numbered = Prefs::GetInt(LevelKeys::kTutLevel) != 0;
  for (const Ref<GameObject>& go : {inventoryBtn, StorageBox, Stones})
    if (go) go->SetActive(numbered);
  if (LevelFlowHooks::PlaySound) LevelFlowHooks::PlaySound("wind", 0.1f);
}

void GameManager::Update() { Engine::SetTargetFrameRate(60); }

void GameManager::GameControlOFF() {
  if (closeControl) closeControl->SetActive(false);
  if (openControl) openControl->SetActive(true);
  if (GameplayScript_Handler* gsh = GameplayScript_Handler::gsh()) gsh->hideButtons();
  m_ControlsOn = false;
  Log::Debug("close");
}

void GameManager::GameControlONN() {
  if (closeControl) closeControl->SetActive(true);
  if (openControl) openControl->SetActive(false);
  Log::Debug("open");
  m_ControlsOn = true;
  // A level that has ended keeps its buttons hidden behind its panel.
  if (GameplayScript_Handler* gsh = GameplayScript_Handler::gsh(); gsh && !gsh->levelEnded() && !gsh->paused())
    gsh->showButtons();
}

// Sets the text before showing the panel; the overload without a message keeps the text already
// there.
void GameManager::NotEnoughResources(const std::string& message) {
  if (infoText) infoText->SetText(message);
  NotEnoughResources();
}

void GameManager::NotEnoughResources() {
  if (!infoPanel) return;
  infoPanel->SetActive(true);
  if (infoPanel->childCount() == 0) return;
  RectTransform* rt = RectTransform::Of(infoPanel->childAt(0));
  // An earlier tween may still be running, and two of them would fight over the scale. The child
  // then restarts at 0.6 and grows to full size in 0.25 seconds.
  Tweens::Kill("Open");
  rt->SetLocalScale(Vector3{0.6f, 0.6f, 1});
  Tweens::Scale(rt, 1.f, 0.25f).SetEase(Ease::OutBack).SetId("Open").SetUpdate(true);
}

void GameManager::CloseInfoPanel() {
  if (infoPanel) infoPanel->SetActive(false);
}

}  // namespace Thornvale
