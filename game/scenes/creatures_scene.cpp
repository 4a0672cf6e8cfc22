#include "game/scenes/creatures_scene.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "ai/actions.h"
#include "ai/ai_brain.h"
#include "ai/ai_settings.h"
#include "ai/creature_body.h"
#include "ai/creature_data.h"
#include "ai/spawning.h"
#include "core/ai_event_handler.h"
#include "core/game_controller.h"
#include "game/content/creature_models.h"
#include "game/scenes/gameplay.h"
#include "inventory/inventory_controller.h"
#include "items/item_to_generate.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/math/mathf.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/collider.h"
#include "platform/render/terrain.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/time.h"
#include "player/vitals/entity_vitals.h"
#include "player/vitals/hitbox.h"
#include "stations/loot_object.h"
#include "world/time_of_day.h"

namespace Thornvale {
namespace {

// How each kind plays. Health is 0..100 for every entity, so toughness is the share of each blow
// a body shrugs off.
struct Kind {
  const char* type;       // the creature type in creatures.json
  const char* name;       // the object's name
  float resistance;
  float walkSpeed, runSpeed;
  float stoppingDistance;
  float searchDelay;
  int viewAngle, viewRadius, hearRange;
  float hitDamage, attackDistance;
  float attackInterval, minAttackDistance;  // Attack
  float minFleeDistance;                    // Flee
  float hungerTime, eatTime;                // hunger
  int patrolPoints, patrolRadius;
  Vector2 patrolWait;
  float idleInterval;
  std::vector<ItemToGenerate> loot;
};

ItemToGenerate Loot(const char* name, int count) {
  ItemToGenerate g;
  g.m_CustomName = name;
  g.m_StackSize = count;
  return g;
}

// Raiders: slower than a running player (5 vs 7.2 m/s) so running away works, faster than a
// walking one (4 m/s). A hit of 12 every 1.4 s (about 9 health a second) against the axe's 15
// every 0.85 s: a raider falls to seven axe blows in about six seconds, costing the player about
// half his health, and to one full-speed spear. Two at once are deadly, which is what makes a
// night in the open dangerous. They see 30 m in a 140 degree cone.
// Deer see far and wide (40 m, 270 degrees) and bolt once the player is within 14 m.
// Boars see 14 m, fight back like a weaker raider (8 every 1.2 s) and shrug off a quarter of
// each blow.
const Kind& KindOf(const std::string& kind) {
  static const Kind raider{"Raider", "Raider", 0,  1.6f, 5.f, 1.3f, 0.25f, 140, 30, 90, 12, 2.f, 1.4f, 2.f, 3, 300, 6,
                           4, 25, {6, 12}, 12, {Loot("Bone", 2), Loot("Rope", 1), Loot("Raw Meat", 1)}};
  static const Kind deer{"Deer", "Deer", 0, 1.4f, 7.f, 0.5f, 0.3f, 270, 40, 90, 0, 0, 1, 1, 14, 90, 5,
                         4, 18, {4, 10}, 15, {Loot("Raw Meat", 2), Loot("Animal Hide", 2)}};
  static const Kind boar{"Boar", "Boar", 0.25f, 1.2f, 5.5f, 1.2f, 0.3f, 180, 14, 60, 8, 1.8f, 1.2f, 1.8f, 3, 120, 6,
                         4, 15, {5, 12}, 15, {Loot("Raw Meat", 3), Loot("Animal Hide", 1)}};
  if (kind == "deer") return deer;
  if (kind == "boar") return boar;
  return raider;
}

void Tune(Action& action, const Kind& k, const std::string& kind) {
  const std::vector<AudioClipRef> scream = Content::CreatureSounds(kind, "scream");
  if (auto* chase = dynamic_cast<Chase*>(&action)) {
    chase->m_InitialScreamAudio = SoundPlayer(scream);
    chase->m_ScreamingAudio = SoundPlayer(scream);
    // A scream every second or so is a lot; every few seconds still says it is coming.
    chase->m_ScreamInterval = {2.5f, 4.5f};
  } else if (auto* attack = dynamic_cast<Attack*>(&action)) {
    attack->m_AttackInterval = k.attackInterval;
    attack->m_MinAttackDistance = k.minAttackDistance;
  } else if (auto* flee = dynamic_cast<Flee*>(&action)) {
    flee->m_MinFleeDistance = k.minFleeDistance;
    flee->m_ScreamAudio = SoundPlayer(scream);
  } else if (auto* eat = dynamic_cast<Eat*>(&action)) {
    eat->m_EatTime = k.eatTime;
  } else if (auto* patrol = dynamic_cast<Patrol*>(&action)) {
    patrol->m_PointAmount = k.patrolPoints;
    patrol->m_PointMaxRadius = k.patrolRadius;
    patrol->m_WaitTime = k.patrolWait;
    patrol->m_AudioPlayInterval = k.idleInterval;
    patrol->m_Audio = SoundPlayer(Content::CreatureSounds(kind, "idle"));
  } else if (auto* food = dynamic_cast<FindFood*>(&action)) {
    // Grazing spots near where it lives, walked to calmly.
    food->m_PointAmount = 3;
    food->m_PointMaxRadius = 12;
  }
}

GameObject* FindPlayer() {
  PlayerEventHandler* player = GameController::LocalPlayer();
  return player ? player->gameObject() : nullptr;
}

}  // namespace

TemplateRef CreatureTemplate(const CreatureDatabase& database, const std::string& kind) {
  const Kind& k = KindOf(kind);
  const CreatureType* found = database.Find(k.type);
  if (!found) {
    Log::Error(std::string("creatures.json has no creature type '") + k.type + "': no " + kind + " in the world.");
    return nullptr;
  }
  auto type = std::make_shared<CreatureType>(*found);
  return MakeTemplate(k.name, [type, kind, &k](GameObject& root) {
    root.SetLayer(LayerMask::Creature);
    root.AddComponent<AIEventHandler>();
    auto* vitals = root.AddComponent<GenericVitals>();
    vitals->m_Resistance = k.resistance;
    // Wounds stay: a creature that healed while the player caught his breath would be unbeatable.
    vitals->m_HealthRegeneration.m_Enabled = false;

    const Content::CreatureVisual visual = Content::BuildCreatureVisual(root, kind);
    auto* body = root.AddComponent<CapsuleCollider>();
    body->SetRadius(visual.radius);
    body->SetHeight(visual.height);
    body->SetCenter({0, visual.height * 0.5f, 0});
    root.AddComponent<HitBox>();
    auto* voice = root.AddComponent<AudioSource>();
    voice->SetSpatialBlend(1);
    voice->SetMinDistance(3);
    voice->SetMaxDistance(40);

    auto* agent = root.AddComponent<NavMeshAgent>();
    agent->radius = visual.radius;
    agent->height = visual.height;
    agent->speed = k.walkSpeed;
    agent->acceleration = 12;
    agent->angularSpeed = 360;
    agent->stoppingDistance = k.stoppingDistance;

    auto* brain = root.AddComponent<AIBrain>();
    type->Configure(*brain, [&k, &kind](Action& a) { Tune(a, k, kind); });
    auto* settings = root.AddComponent<AISettings>();
    settings->m_Movement.m_WalkSpeed = k.walkSpeed;
    settings->m_Movement.m_RunSpeed = k.runSpeed;
    settings->m_Detection.m_TargetSearchDelay = k.searchDelay;
    settings->m_Detection.m_ViewAngle = k.viewAngle;
    settings->m_Detection.m_ViewRadius = k.viewRadius;
    settings->m_Detection.m_HearRange = k.hearRange;
    settings->m_Detection.m_EyeHeight = visual.height * 0.9f;
    settings->m_Vitals.m_HungerRegenerationTime = k.hungerTime;
    settings->m_HitDamage = k.hitDamage;
    settings->m_MaxAttackDistance = k.attackDistance;
    settings->m_AudioSource = voice;
    settings->m_AttackSounds = SoundPlayer(Content::CreatureSounds(kind, "attack"));

    auto* hit = root.AddComponent<AIAnimator>();
    hit->m_Animator = visual.animator;
    auto* death = root.AddComponent<EntityDeathHandler>();
    death->m_AudioSource = voice;
    death->m_DeathAudio = SoundPlayer(Content::CreatureSounds(kind, "death"));
    death->m_Animator = visual.animator;
    death->m_BehavioursToDisable = {Ref<Component>(brain), Ref<Component>(settings), Ref<Component>(agent),
                                    Ref<Component>(visual.animator)};
    // The corpse keeps its collider: it is what the player looks at to search it.
    death->m_DestroyTimer = 90;

    auto* loot = root.AddComponent<LootObject>();
    loot->m_InitialItems = k.loot;
    loot->m_Capacity = static_cast<int>(k.loot.size());
    loot->RespawnAktif = false;
    root.AddComponent<LootOnDeath>()->m_LootContainer = loot;
  });
}

namespace {

float GroundAt(Terrain* terrain, Vector3 p) { return terrain->SampleHeight(p) + terrain->transform()->position().y; }

// A point at `distance` from `camp` in the direction `degrees`, kept inside the world's edge.
Vector3 Around(Terrain* terrain, Vector3 camp, float degrees, float distance) {
  const float a = degrees * Mathf::Deg2Rad;
  Vector3 p = camp + Vector3{std::sin(a), 0, std::cos(a)} * distance;
  const Vector3 origin = terrain->transform()->position(), size = terrain->terrainData->size();
  const float inset = 15;
  p.x = std::clamp(p.x, origin.x + inset, origin.x + size.x - inset);
  p.z = std::clamp(p.z, origin.z + inset, origin.z + size.z - inset);
  p.y = GroundAt(terrain, p);
  return p;
}

AIGroup* Group(Scene& scene, const char* name, Vector3 at, TemplateRef tmpl, int count, float radius, SpawnMode mode,
               float interval) {
  GameObject* go = scene.CreateGameObject(name);
  go->transform()->SetPosition(at);
  auto* group = go->AddComponent<AIGroup>();
  group->m_Prefabs = {std::move(tmpl)};
  group->m_MaxCount = count;
  group->m_GroupRadius = radius;
  group->m_SpawnMode = mode;
  group->m_SpawnInterval = interval;
  return group;
}

// Two raiders keep watch on the way to their camp, day and night, always at the same two posts,
// facing the player's camp; each new scene puts them back, and so does F6 (O is the objective).
void BuildRaiderWatch(Scene& scene, Terrain* terrain, Vector3 camp, const TemplateRef& raider) {
  auto* watch = scene.CreateGameObject("Raider Watch")->AddComponent<CannibalResetter>();
  watch->m_CannibalPrefab = raider;
  watch->m_Container = watch->transform();
  watch->m_ResetKey = CreatureTuning::kRaiderWatchKey;
  for (float degrees : {219.f, 231.f}) {
    GameObject* post = scene.CreateGameObject("Raider Watch Post");
    const Vector3 at = Around(terrain, camp, degrees, 112);
    Vector3 toCamp = camp - at;
    toCamp.y = 0;
    post->transform()->SetPositionAndRotation(at, Quaternion::LookRotation(toCamp.normalized()));
    watch->m_SpawnPoints.emplace_back(post->transform());
  }
}

}  // namespace

void BuildCreatures(Scene& scene, Terrain* terrain, Vector3 camp) {
  if (!terrain || !terrain->terrainData) return;
  std::vector<std::string> errors;
  std::shared_ptr<CreatureDatabase> database = CreatureDatabase::LoadDefault(errors);
  if (!database) return;  // the loader said why
  TemplateRef raider = CreatureTemplate(*database, "raider"), deer = CreatureTemplate(*database, "deer"),
              boar = CreatureTemplate(*database, "boar");

  if (raider) {
    // Night raiders come from a ring of points 80 to 110 m out, never within the safe radius of
    // the player and never where he is looking; the first may come a minute into the night at the
    // earliest, and the camp's first minutes are always quiet.
    for (int i = 0; i < 12; ++i) {
      GameObject* point = scene.CreateGameObject("Raider Spawn Point");
      point->SetTag(CreatureTuning::kRaiderSpawnTag);
      point->transform()->SetPosition(Around(terrain, camp, i * 30.f + 15, 80.f + static_cast<float>(i % 3) * 15));
    }
    auto* spawner = scene.CreateGameObject("Raider Spawner")->AddComponent<CannibalSpawner>();
    spawner->m_Prefabs = {raider};
    spawner->m_SpawnPointTag = CreatureTuning::kRaiderSpawnTag;
    spawner->m_MaxCount = CreatureTuning::kNightRaiders;
    spawner->m_SpawnInterval = CreatureTuning::kNightSpawnInterval;
    spawner->m_SpawnMode = SpawnMode::AtNight;
    spawner->m_LastUpdateTime = CreatureTuning::kQuietStart;
    spawner->m_MinPlayerDistance = CreatureTuning::kSafeRadius;
    spawner->m_OnlyBehindPlayer = true;
    // By day a pair of raiders keeps to its camp in the south-west woods.
    Group(scene, "Raider Camp", Around(terrain, camp, 225, 130), raider, 2, 8, SpawnMode::AtDaytime, 120);
    BuildRaiderWatch(scene, terrain, camp, raider);
  }
  if (deer) Group(scene, "Deer Herd", Around(terrain, camp, 290, 75), deer, 4, 15, SpawnMode::AllDay, 60);
  if (boar) Group(scene, "Boars", Around(terrain, camp, 150, 90), boar, 2, 10, SpawnMode::AllDay, 90);
}

// --- test stages ------------------------------------------------------------------------------

namespace {

// Puts one creature in front of the player once he stands where the level put him, and hands
// him what the stage gives.
// A stage plays the same on every machine: the creatures' ground is there before they are, however
// long the mesh takes to build here (a sanitizer build takes many times longer).
void WaitForTheMesh() {
  Scene* scene = Scene::Current();
  NavMeshSurface* surface = scene ? scene->FindObjectOfType<NavMeshSurface>() : nullptr;
  if (!surface) return;
  const auto started = std::chrono::steady_clock::now();
  while (!surface->isReady() && !surface->failed() && std::chrono::steady_clock::now() - started < std::chrono::minutes(2)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    surface->Update();
  }
}

class CreatureStage : public Component {
 public:
  TemplateRef m_Creature;
  float m_Distance = 8;
  float m_Side = 0;
  bool m_Hungry = false;
  std::vector<std::pair<std::string, int>> m_Gifts;

  void Update() override {
    // The level flow places the player during the first frames.
    if (m_Done || Time::frameCount() < 3) return;
    WaitForTheMesh();
    GameObject* player = FindPlayer();
    Terrain* terrain = scene()->FindObjectOfType<Terrain>();
    if (!player || !terrain || !m_Creature) return;
    m_Done = true;
    Transform* p = player->transform();
    Vector3 forward = p->forward();
    forward.y = 0;
    forward = forward.normalized();
    const Vector3 right = Vector3::Cross(Vector3::up(), forward);
    Vector3 at = p->position() + forward * m_Distance + right * m_Side;
    at.y = GroundAt(terrain, at);
    GameObject* creature = scene()->Instantiate(*m_Creature, at, Quaternion::LookRotation(-forward));
    if (m_Hungry)
      if (auto* settings = creature->GetComponent<AISettings>())
        settings->m_Vitals.m_LastTimeFed = Time::time() - settings->m_Vitals.m_HungerRegenerationTime - 1;
    if (InventoryController* inventory = InventoryController::Instance()) {
      int added = 0;
      for (const auto& [item, count] : m_Gifts) inventory->AddItemToCollection(item, count, "Hotbar", added);
    }
  }

 private:
  bool m_Done = false;
};

void BuildStage(Scene& scene, const std::string& kind, float distance, float side, bool hungry,
                std::vector<std::pair<std::string, int>> gifts) {
  BuildGameplayScene(scene);
  std::vector<std::string> errors;
  std::shared_ptr<CreatureDatabase> database = CreatureDatabase::LoadDefault(errors);
  if (!database) return;
  auto* stage = scene.CreateGameObject("Creature Stage")->AddComponent<CreatureStage>();
  stage->m_Creature = CreatureTemplate(*database, kind);
  stage->m_Distance = distance;
  stage->m_Side = side;
  stage->m_Hungry = hungry;
  stage->m_Gifts = std::move(gifts);
}

// Kills one of the spawner's raiders at each of the given times, as a player out there would.
class Culler : public Component {
 public:
  Ref<CannibalSpawner> m_Spawner;
  std::vector<float> m_Times;

  void Update() override {
    if (!m_Waited) {
      m_Waited = true;
      WaitForTheMesh();
    }
    CannibalSpawner* spawner = m_Spawner.get();
    if (!spawner || m_Next >= m_Times.size() || Time::time() < m_Times[m_Next]) return;
    const auto& alive = spawner->AliveCannibals();
    if (alive.empty()) return;
    ++m_Next;
    HealthEventData kill(-1000);
    alive.front()->ChangeHealth.Try(kill);
  }

 private:
  std::size_t m_Next = 0;
  bool m_Waited = false;
};

// The night stage: the raiders' spawner at a quick pace (one every 3 s), so a playtest sees it
// reach its limit, lose two members and refill within a minute.
void BuildNightStage(Scene& scene) {
  BuildGameplayScene(scene);
  for (CannibalSpawner* spawner : scene.FindObjectsOfType<CannibalSpawner>()) {
    spawner->m_SpawnInterval = 3;
    spawner->m_LastUpdateTime = 0;
    auto* culler = spawner->gameObject()->AddComponent<Culler>();
    culler->m_Spawner = spawner;
    culler->m_Times = {24, 27};
  }
}

}  // namespace

void RegisterCreatureScenes() {
  SceneManager::Register({"creatures-raider", -1, [](Scene& s) { BuildStage(s, "raider", 9, 0, false, {{"Wooden Spear", 1}}); }});
  SceneManager::Register({"creatures-deer", -1, [](Scene& s) { BuildStage(s, "deer", 7, 0, false, {}); }});
  SceneManager::Register({"creatures-hungry", -1, [](Scene& s) { BuildStage(s, "boar", 25, 8, true, {}); }});
  SceneManager::Register({"creatures-night", -1, BuildNightStage});
}

}  // namespace Thornvale
