/*
 * Keeps creature numbers topped up according to time of day, the player's position and a cap.
 * AIGroup scatters points around itself on its first Update and refills from them, while
 * CannibalSpawner picks among tagged scene objects. Both count their creatures through an
 * AliveList, whose Death listeners lower the count and so make room for another spawn. Both also
 * push m_LastUpdateTime into the future to space out spawns, and set m_Broken when templates or
 * points run out, which ends Update's attempts. CannibalResetter works apart from them, replacing
 * a container's children with new copies at its own points.
 */
#include "ai/spawning.h"

#include <algorithm>
#include <string>

#include "core/ai_event_handler.h"
#include "core/game_controller.h"
#include "core/player_event_handler.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/math/quaternion.h"
#include "platform/math/random.h"
#include "platform/nav/nav_mesh.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/debug_panel.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/text.h"
#include "world/time_of_day.h"

namespace Thornvale {

bool SpawningAllowed(SpawnMode mode) {
  if (mode == SpawnMode::AllDay) return true;
  TimeOfDay* clock = TimeOfDay::Instance();
  // A scene without a clock counts as day, so AtNight spawners stay idle there and AtDaytime ones
  // run.
  const ET::TimeOfDay state = clock ? clock->State.Get() : ET::TimeOfDay::Day;
  return (state == ET::TimeOfDay::Night && mode == SpawnMode::AtNight) ||
         (state == ET::TimeOfDay::Day && mode == SpawnMode::AtDaytime);
}

namespace {

Quaternion RandomYaw() { return Quaternion::Euler(0, Random::RangeFloat(-360.f, 360.f), 0); }

Transform* PlayerTransform() {
  PlayerEventHandler* player = GameController::LocalPlayer();
  return player ? player->transform() : nullptr;
}

}  // namespace

// --- the living -------------------------------------------------------------------------------

void AliveList::Add(EntityEventHandler* entity, Component* owner) {
  m_Members.emplace_back(entity);
  Ref<EntityEventHandler> member(entity);
  // The listener holds a Ref instead of the raw pointer, so an entity already destroyed tests
  // false and is not dereferenced.
  entity->Death.AddListener(Callback<void()>(owner, [this, member] {
    if (member) Remove(member.get());
  }));
}

void AliveList::Remove(EntityEventHandler* entity) {
  // Dead references go in the same pass, and removing an entity that is not listed changes
  // nothing, so a death reported twice is harmless.
  std::erase_if(m_Members, [entity](const Ref<EntityEventHandler>& m) { return !m || m.get() == entity; });
}

const std::vector<Ref<EntityEventHandler>>& AliveList::Members() {
  // A member destroyed without dying (removed by hand) is no longer alive either.
  std::erase_if(m_Members, [](const Ref<EntityEventHandler>& m) { return !m; });
  // The caller gets the list itself, not a copy: a member dying while the caller loops over it
  // erases an element and invalidates the iterators.
  return m_Members;
}

int AliveList::Count() { return static_cast<int>(Members().size()); }

// --- group ------------------------------------------------------------------------------------

void AIGroup::Start() { m_Player = PlayerTransform(); }

// The first fill waits for the first frame, when the clock has told what time of day it is.
void AIGroup::Fill() {
  // Set before any spawn attempt, so the fill runs once even if the time of day forbids spawning;
  // the points are still recorded for Update to use later.
  m_Filled = true;
  const Vector3 centre = transform()->position();
  for (int i = 0; i < m_MaxCount; ++i) {
    const Vector2 a = Random::insideUnitCircle(), b = Random::insideUnitCircle();
    // x and z come from separate draws, so points spread over a square: with a radius of 10 one
    // may lie at (9, 9), about 12.7 from the centre.
    Vector3 point{centre.x + m_GroupRadius * a.x, centre.y, centre.z + m_GroupRadius * b.y};
    NavMeshHit hit;
    // Without a nav mesh position within 10 units the raw point is kept.
    if (NavMesh::SamplePosition(point, hit, 10)) point = hit.position;
    m_SpawnPoints.push_back(point);
    // The new creature may appear at any point recorded so far, not necessarily the one just
    // added.
    TrySpawn();
  }
}

bool AIGroup::BehindPlayer() const {
  Transform* player = m_Player.get();
  if (!player) return false;
  // Tests the group's centre, not the individual spawn points. With the player at the origin
  // facing +z, a group at z = -5 gives -5 and counts as behind. Without a player the answer is
  // false, so refilling waits.
  return Vector3::Dot(player->forward(), transform()->position() - player->position()) < 0;
}

void AIGroup::Update() {
  if (!m_Filled) Fill();
  // The player may not exist yet at Start, or may have been replaced since, so an empty reference
  // is looked up again.
  if (!m_Player) m_Player = PlayerTransform();
  if (!m_EnableSpawning || m_Broken || Time::time() <= m_LastUpdateTime) return;
  if (m_AliveAgents.Count() >= m_MaxCount || !BehindPlayer()) return;
  TrySpawn();
}

void AIGroup::TrySpawn() {
  if (m_Broken || !SpawningAllowed(m_SpawnMode)) return;
  std::erase_if(m_Prefabs, [](const TemplateRef& t) { return !t; });
  if (m_Prefabs.empty() || m_SpawnPoints.empty()) {
    Log::Error("The group " + gameObject()->name() + " has " + (m_Prefabs.empty() ? "no creature templates" : "no spawn points") +
                   " and spawns nothing.",
               this);
    m_Broken = true;
    return;
  }
  // Holds the time the next spawn must wait for, not the last one: spawning at 100 with an
  // interval of 30 stores 130, and Update returns until the time is past 130.
  m_LastUpdateTime = Time::time() + m_SpawnInterval;
  const Vector3 at = m_SpawnPoints[static_cast<std::size_t>(Random::RangeInt(0, static_cast<int>(m_SpawnPoints.size())))];
  const TemplateRef& tmpl = m_Prefabs[static_cast<std::size_t>(Random::RangeInt(0, static_cast<int>(m_Prefabs.size())))];
  GameObject* copy = scene()->Instantiate(*tmpl, at, RandomYaw());
  if (m_MakeAgentsChildren) copy->transform()->SetParent(transform(), true);
  // A copy without an EntityEventHandler still appears but is never counted towards m_MaxCount.
  if (auto* entity = copy->GetComponent<EntityEventHandler>()) m_AliveAgents.Add(entity, this);
}

void AIGroup::On_AgentDeath(EntityEventHandler* agent) { m_AliveAgents.Remove(agent); }

// --- spawner ----------------------------------------------------------------------------------

void CannibalSpawner::Start() {
  // Tagged objects are collected once, so points created later are not used.
  for (GameObject* point : scene()->FindGameObjectsWithTag(m_SpawnPointTag)) m_SpawnPoints.emplace_back(point);
  m_Candidates.reserve(m_SpawnPoints.size());
  if (m_ShowGUI) BuildDebugPanel();
}

void CannibalSpawner::Update() {
  if (!m_EnableSpawning || m_Broken || Time::time() <= m_LastUpdateTime) return;
  if (m_AliveCannibals.Count() >= m_MaxCount || !SpawningAllowed(m_SpawnMode)) return;
  // Set before Spawn, so an attempt that finds no suitable point also waits a full interval. Being
  // at the cap or at the wrong hour returns earlier and leaves the timer alone.
  m_LastUpdateTime = Time::time() + m_SpawnInterval;
  Spawn();
}

bool CannibalSpawner::Spawn() {
  std::erase_if(m_SpawnPoints, [](const Ref<GameObject>& p) { return !p; });
  std::erase_if(m_Prefabs, [](const TemplateRef& t) { return !t; });
  if (m_SpawnPoints.empty() || m_Prefabs.empty()) {
    // Spawn does not return early on m_Broken, so this check keeps repeated direct calls from
    // logging the same error again.
    if (!m_Broken)
      Log::Error("The creature spawner " + gameObject()->name() + " has " +
                     (m_Prefabs.empty() ? "no creature templates" : "no objects tagged '" + m_SpawnPointTag + "'") +
                     " and spawns nothing.",
                 this);
    m_Broken = true;
    return false;
  }
  m_Candidates.clear();
  Transform* player = PlayerTransform();
  for (int i = 0; i < static_cast<int>(m_SpawnPoints.size()); ++i) {
    const Vector3 p = m_SpawnPoints[static_cast<std::size_t>(i)]->transform()->position();
    // Without a player neither the distance nor the facing rule applies, and the points all
    // qualify.
    if (player) {
      const Vector3 offset = p - player->position();
      // Squared lengths avoid a square root: with a minimum of 20, an offset of (12, 0, -9) gives
      // 225 < 400 and is rejected.
      if (offset.sqrMagnitude() < m_MinPlayerDistance * m_MinPlayerDistance) continue;
      // A point exactly to the player's side gives 0 and is rejected too.
      if (m_OnlyBehindPlayer && Vector3::Dot(player->forward(), offset) >= 0) continue;
    }
    m_Candidates.push_back(i);
  }
  // Every point in sight or too close: try again after the interval.
  if (m_Candidates.empty()) return false;
  // m_Candidates holds indices into m_SpawnPoints, so the pick goes through both lists.
  const int pick = m_Candidates[static_cast<std::size_t>(Random::RangeInt(0, static_cast<int>(m_Candidates.size())))];
  const Vector3 at = m_SpawnPoints[static_cast<std::size_t>(pick)]->transform()->position();
  const TemplateRef& tmpl = m_Prefabs[static_cast<std::size_t>(Random::RangeInt(0, static_cast<int>(m_Prefabs.size())))];
  GameObject* copy = scene()->Instantiate(*tmpl, at, RandomYaw());
  if (auto* entity = copy->GetComponent<EntityEventHandler>()) m_AliveCannibals.Add(entity, this);
  return true;
}

void CannibalSpawner::On_CannibalDeath(EntityEventHandler* cannibal) { m_AliveCannibals.Remove(cannibal); }

void CannibalSpawner::RemoveAll() {
  // Matches by name across the whole scene, case-sensitively, so creatures this spawner did not
  // create are removed as well.
  for (AIEventHandler* hub : scene()->FindObjectsOfType<AIEventHandler>())
    if (hub->gameObject()->name().find("Cannibal") != std::string::npos) scene()->Destroy(hub->gameObject());
  m_AliveCannibals.Clear();
}

// A column of controls near the top-left corner, for trying the spawner's numbers in play.
void CannibalSpawner::BuildDebugPanel() {
  Canvas* canvas = scene()->FindObjectOfType<Canvas>();
  if (!canvas) return;
  DebugPanel panel = DebugPanel::Create(canvas->transform(), "Cannibal Spawner Debug", {10, -170}, {280, 210});
  // The panel hangs under the canvas and can outlive the spawner, so the callbacks hold a Ref and
  // check it first.
  Ref<CannibalSpawner> self(this);
  const Color fill{0.8f, 0.3f, 0.25f, 1};

  panel.AddLabel("Title", {10, -8}, "# CANNIBAL SPAWNER");
  panel.AddToggle("Enable Spawning", {10, -36}, m_EnableSpawning)->onValueChanged.AddListener([self](bool on) {
    if (self) self->m_EnableSpawning = on;
  });
  panel.AddLabel("Enable Spawning Label", {36, -36}, "Enable Spawning");

  Text* interval = panel.AddLabel("Spawn Interval", {10, -62}, "Spawn Interval: " + DebugNumber(m_SpawnInterval));
  panel.AddSlider("Spawn Interval Slider", {10, -86}, 3, 120, m_SpawnInterval, fill)
      ->onValueChanged.AddListener([self, label = Ref<Text>(interval)](float v) {
        if (!self) return;
        self->m_SpawnInterval = v;
        if (label) label->SetText("Spawn Interval: " + DebugNumber(v));
      });
  Text* count = panel.AddLabel("Max Count", {10, -110}, "Max Count: " + std::to_string(m_MaxCount));
  Slider* countSlider = panel.AddSlider("Max Count Slider", {10, -134}, 0, 99, static_cast<float>(m_MaxCount), fill);
  // Keeps the slider in step with the integer cap, as the cast below would cut 7.9 to 7. A cap of
  // 0 stops spawning, since a count of 0 already reaches it.
  countSlider->wholeNumbers = true;
  countSlider->onValueChanged.AddListener([self, label = Ref<Text>(count)](float v) {
    if (!self) return;
    self->m_MaxCount = static_cast<int>(v);
    if (label) label->SetText("Max Count: " + std::to_string(self->m_MaxCount));
  });

  panel.AddButton("Remove All", {10, -162}, {140, 32}, "Remove All")->onClick.AddListener([self] {
    if (self) self->RemoveAll();
  });
}

// --- resetter ---------------------------------------------------------------------------------

void CannibalResetter::Start() { ResetCannibals(); }

void CannibalResetter::Update() {
  if (m_ResetKey != KeyCode::None && Input::GetKeyDown(m_ResetKey)) ResetCannibals();
}

int CannibalResetter::AliveCount() const {
  const Transform* container = m_Container.get();
  if (!container) return 0;
  int alive = 0;
  for (Transform* child : container->children()) {
    const auto* hub = child->GetComponent<EntityEventHandler>();
    // Only direct children of the container count, and a body still present with no health left
    // does not.
    if (hub && hub->Health.Get() > 0) ++alive;
  }
  return alive;
}

void CannibalResetter::ResetCannibals() {
  Transform* container = m_Container.get();
  // Checked before anything is destroyed, so a missing template leaves the present creatures in
  // place.
  if (!container || !m_CannibalPrefab) return;
  // Loops over a copy of the child list, because destroying a child may change the container's own
  // list. The replacements are parented to the same container, which is how AliveCount and the
  // next reset find them.
  for (Transform* child : std::vector<Transform*>(container->children())) scene()->Destroy(child->gameObject());
  for (const Ref<Transform>& point : m_SpawnPoints)
    if (point) scene()->Instantiate(*m_CannibalPrefab, point->position(), point->rotation(), container);
}

}  // namespace Thornvale
