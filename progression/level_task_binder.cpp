#include "progression/level_task_binder.h"

#include <algorithm>

#include "core/game_controller.h"
#include "inventory/inventory_controller.h"
#include "items/savable_item.h"
#include "platform/scene/game_object.h"
#include "progression/level_model_handler.h"

namespace Thornvale {

LevelModel_Handler* LevelTaskBinder::Model() const { return GetComponent<LevelModel_Handler>(); }

void LevelTaskBinder::Start() {
  LevelModel_Handler* model = Model();
  if (!model) return;
  Ref<LevelModel_Handler> ref(model);
  for (size_t i = 0; i < model->levelTasks.size(); ++i) {
    LevelTasks& t = model->levelTasks[i];
    const int index = static_cast<int>(i);
    t.isCraftLevel = t.kind == LevelEvents::Kind::Craft;
    t.isBuildLevel = t.kind == LevelEvents::Kind::Build;
    if (t.isCraftLevel) t.OnCraftComplete.AddListener([ref, index] { if (ref) ref->TaskCompleted(index); });
    if (t.isBuildLevel) t.OnBuildComplete.AddListener([ref, index] { if (ref) ref->TaskCompleted(index); });
  }
  if (!m_Player) m_Player = GameController::LocalPlayer();
  if (m_Player) {
    m_Player->EquippedItem.AddChangeListener(this, &LevelTaskBinder::OnChanged_EquippedItem);
    // Something already in the hands counts once its task comes up.
    if (const SavableItemPtr& held = m_Player->EquippedItem.Get()) m_LastEquipped = held->Name();
  }
}

void LevelTaskBinder::OnEnable() {
  if (!m_Listening) LevelEvents::Achieved().AddListener(this, &LevelTaskBinder::On_Achieved);
  m_Listening = true;
}

void LevelTaskBinder::OnDisable() {
  if (m_Listening) LevelEvents::Achieved().RemoveListener(this, &LevelTaskBinder::On_Achieved);
  m_Listening = false;
}

void LevelTaskBinder::On_Achieved(LevelEvents::Kind kind, const std::string& subject, int amount) {
  LevelModel_Handler* model = Model();
  if (!model || !model->started()) return;
  const LevelTasks* t = model->currentTask();
  if (!t) return;
  // Crafting and building count through the task's own events; holding an item is checked every
  // frame. A task to pick an item up counts it however it comes into the inventory: picked up,
  // chopped or mined, or crafted.
  const bool counts = t->kind == kind ? kind != LevelEvents::Kind::Craft && kind != LevelEvents::Kind::Build &&
                                            kind != LevelEvents::Kind::Equip
                                      : t->kind == LevelEvents::Kind::PickUp &&
                                            (kind == LevelEvents::Kind::Gather || kind == LevelEvents::Kind::Craft);
  if (!counts) return;
  if (!t->item.empty() && t->item != subject) return;
  const int index = model->levelTaskCount;
  const int steps = std::clamp(amount, 1, t->totalSubTaskCounter - t->subTaskCounter);
  for (int i = 0; i < steps && model->currentTask() == t; ++i) model->TaskCompleted(index);
}

void LevelTaskBinder::OnChanged_EquippedItem() {
  const SavableItemPtr& held = m_Player ? m_Player->EquippedItem.Get() : nullptr;
  m_LastEquipped = held ? held->Name() : std::string();
}

void LevelTaskBinder::Update() {
  LevelModel_Handler* model = Model();
  if (!model || !model->started()) return;
  const LevelTasks* t = model->currentTask();
  if (!t) return;
  CountCarried(*model, *t);
  if (model->currentTask() != t) return;
  if (t->kind == LevelEvents::Kind::Equip && !m_LastEquipped.empty() && (t->item.empty() || t->item == m_LastEquipped)) {
    model->TaskCompleted(model->levelTaskCount);
    return;
  }
  if (t->kind != LevelEvents::Kind::Reach || !m_Player || t->point < 0 ||
      t->point >= static_cast<int>(model->targetPoint.size()))
    return;
  const Transform* point = model->targetPoint[static_cast<size_t>(t->point)].get();
  if (!point) return;
  Vector3 d = m_Player->transform()->position() - point->position();
  d.y = 0;
  if (d.magnitude() <= t->radius) LevelEvents::Report(LevelEvents::Kind::Reach, std::to_string(t->point));
}

void LevelTaskBinder::CountCarried(LevelModel_Handler& model, const LevelTasks& t) {
  // What the player already carries when a task to pick it up comes up counts for it (a
  // continued game, the axe crafted or taken before its task): once per task, and again once the
  // saved inventory has loaded.
  const InventoryController* inventory = InventoryController::Instance();
  const bool loaded = inventory && inventory->HasLoaded();
  if (&t == m_CarriedChecked && loaded == m_CheckedLoaded) return;
  m_CarriedChecked = &t;
  m_CheckedLoaded = loaded;
  if (t.kind != LevelEvents::Kind::PickUp || t.item.empty() || !inventory) return;
  const int steps = std::min(inventory->GetItemCount(t.item), t.totalSubTaskCounter - t.subTaskCounter);
  const int index = model.levelTaskCount;
  for (int i = 0; i < steps && model.currentTask() == &t; ++i) model.TaskCompleted(index);
}

}  // namespace Thornvale
