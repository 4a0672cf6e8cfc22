/*
 * Builds a JSON object from a scene with two arrays: one entry per AIEventHandler found, and one
 * per AIGroup, CannibalSpawner and CannibalResetter. CreaturesReport searches the scene once per
 * type and hands each handler to Creature, which reads the other components from the same game
 * object. A component that is missing leaves its keys out or null, so a reader has to expect both.
 */
#include "game/creatures_report.h"

#include "ai/ai_brain.h"
#include "ai/ai_settings.h"
#include "ai/creature_body.h"
#include "ai/spawning.h"
#include "core/ai_event_handler.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "stations/loot_object.h"

namespace Thornvale {
namespace {

JsonValue Vec3(const Vector3& v) {
  JsonValue a = JsonValue::MakeArray();
  a.push_back(v.x);
  a.push_back(v.y);
  a.push_back(v.z);
  return a;
}

// "Raider(Clone)" is a Raider.
std::string TypeOf(const GameObject& go) {
  std::string name = go.name();
  // Cuts from the first "(Clone)" to the end, so "Raider(Clone) (2)" also becomes "Raider".
  if (const auto at = name.find("(Clone)"); at != std::string::npos) name.erase(at);
  return name;
}

JsonValue Creature(AIEventHandler& hub) {
  GameObject* go = hub.gameObject();
  JsonValue j = JsonValue::MakeObject();
  j.Set("type", TypeOf(*go));
  j.Set("position", Vec3(go->transform()->position()));
  j.Set("health", hub.Health.Get());
  j.Set("alive", hub.Health.Get() > 0);
  auto* brain = go->GetComponent<AIBrain>();
  // A brain that is missing, disabled or not running, or a health of 0, turns both action and goal
  // into null, even if the queue still holds an action.
  const bool thinking = brain && brain->enabled() && brain->IsRunning() && hub.Health.Get() > 0;
  j.Set("action", thinking && !brain->ActionQueue().empty() ? JsonValue(brain->ActionQueue().front()->Name()) : JsonValue());
  j.Set("goal", thinking && brain->CurrentGoal() ? JsonValue(brain->CurrentGoal()->Name()) : JsonValue());
  // These keys exist only for creatures with AISettings; a missing key means no settings, not
  // false.
  if (auto* settings = go->GetComponent<AISettings>()) {
    j.Set("hungry", settings->m_Vitals.IsHungry());
    j.Set("lastFed", settings->m_Vitals.LastTimeFed());
    j.Set("target", settings->m_Detection.HasTarget());
  }
  if (auto* loot = go->GetComponent<LootObject>()) j.Set("lootable", loot->enabled());
  return j;
}

}  // namespace

JsonValue CreaturesReport(Scene& scene) {
  JsonValue out = JsonValue::MakeObject();
  JsonValue list = JsonValue::MakeArray();
  for (AIEventHandler* hub : scene.FindObjectsOfType<AIEventHandler>()) list.push_back(Creature(*hub));
  out.Set("list", std::move(list));
  JsonValue spawners = JsonValue::MakeArray();
  for (AIGroup* group : scene.FindObjectsOfType<AIGroup>()) {
    JsonValue j = JsonValue::MakeObject();
    j.Set("name", group->gameObject()->name());
    j.Set("kind", "group");
    j.Set("alive", group->AliveCount());
    j.Set("max", group->m_MaxCount);
    spawners.push_back(std::move(j));
  }
  for (CannibalSpawner* spawner : scene.FindObjectsOfType<CannibalSpawner>()) {
    JsonValue j = JsonValue::MakeObject();
    j.Set("name", spawner->gameObject()->name());
    j.Set("kind", "spawner");
    j.Set("alive", spawner->AliveCount());
    j.Set("max", spawner->m_MaxCount);
    spawners.push_back(std::move(j));
  }
  for (CannibalResetter* watch : scene.FindObjectsOfType<CannibalResetter>()) {
    JsonValue j = JsonValue::MakeObject();
    j.Set("name", watch->gameObject()->name());
    j.Set("kind", "resetter");
    j.Set("alive", watch->AliveCount());
    // Counts the entries, null ones too, while posts below skips nulls: with 4 spawn points of
    // which 1 is null, max is 4 and posts has 3 positions.
    j.Set("max", static_cast<int>(watch->m_SpawnPoints.size()));
    JsonValue posts = JsonValue::MakeArray();
    for (const Ref<Transform>& post : watch->m_SpawnPoints)
      if (post) posts.push_back(Vec3(post->position()));
    j.Set("posts", std::move(posts));
    spawners.push_back(std::move(j));
  }
  out.Set("spawners", std::move(spawners));
  return out;
}

}  // namespace Thornvale
