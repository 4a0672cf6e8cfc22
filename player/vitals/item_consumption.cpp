/*
 * Uses up one unit of a held stack and applies its effects to the player. TryConsume checks the
 * item and the spacing first, so a refusal changes nothing; then it applies the properties the
 * item has, reports the consumption, reduces the stack and records the time. SecondsUntilReady
 * reads that same time.
 */
#include "player/vitals/item_consumption.h"

#include "core/audio_utils.h"
#include "core/game_controller.h"
#include "core/level_events.h"
#include "core/player_event_handler.h"
#include "items/item_holder.h"
#include "items/savable_item.h"
#include "platform/time/time.h"

namespace Thornvale {

bool ItemConsumption::TryConsume(PlayerEventHandler& player, ItemHolder& holder, float soundVolume) {
  const SavableItemPtr item = holder.CurrentItem();
  if (!item || !item->HasProperty("Can Consume")) return false;
  // The start value of minus infinity lets the first consumption pass at any time.
  if (!(Time::time() - m_LastConsumeTime > kMinTimeBetweenConsumptions)) return false;

  ItemProperty::Value* value = nullptr;
  if (item->FindPropertyValue("Thirst Change", value))
    player.Thirst.Set(player.Thirst.Get() + static_cast<float>(value->RandomInt().RandomValue()));
  if (item->FindPropertyValue("Hunger Change", value))
    player.Hunger.Set(player.Hunger.Get() + static_cast<float>(value->RandomInt().RandomValue()));
  if (item->FindPropertyValue("Health Change", value)) {
    HealthEventData change(static_cast<float>(value->RandomInt().RandomValue()));
    player.ChangeHealth.Try(change);
  }
  if (item->FindPropertyValue("Consume Sound", value) && value->Sound().m_Clip)
    if (AudioUtils* audio = GameController::Audio()) audio->Play2D(value->Sound().m_Clip, soundVolume);

  LevelEvents::Report(LevelEvents::Kind::Consume, item->Name());
  if (item->CurrentInStack() <= 1)
    holder.SetItem(nullptr);
  else
    item->SetCurrentInStack(item->CurrentInStack() - 1);
  m_LastConsumeTime = Time::time();
  return true;
}

float ItemConsumption::SecondsUntilReady() const {
  // Consumed at 10 and asked at 11.5, this gives 1.5; before the first consumption it is minus
  // infinity and returns as 0.
  const float left = m_LastConsumeTime + kMinTimeBetweenConsumptions - Time::time();
  return left > 0 ? left : 0;
}

}  // namespace Thornvale
