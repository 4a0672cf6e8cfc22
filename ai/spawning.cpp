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
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "world/time_of_day.h"

namespace Thornvale {

bool SpawningAllowed(SpawnMode mode) {
  if (mode == SpawnMode::AllDay) return true;
  TimeOfDay* clock = TimeOfDay::Instance();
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
  entity->Death.AddListener(Callback<void()>(owner, [this, member] {
    if (member) Remove(member.get());
  }));
}

void AliveList::Remove(EntityEventHandler* entity) {
  std::erase_if(m_Members, [entity](const Ref<EntityEventHandler>& m) { return !m || m.get() == entity; });
}

const std::vector<Ref<EntityEventHandler>>& AliveList::Members() {
  // A member destroyed without dying (removed by hand) is no longer alive either.
  std::erase_if(m_Members, [](const Ref<EntityEventHandler>& m) { return !m; });
  return m_Members;
}

int AliveList::Count() { return static_cast<int>(Members().size()); }

// --- group ------------------------------------------------------------------------------------

void AIGroup::Start() { m_Player = PlayerTransform(); }

// The first fill waits for the first frame, when the clock has told what time of day it is.
void AIGroup::Fill() {
  m_Filled = true;
  const Vector3 centre = transform()->position();
  for (int i = 0; i < m_MaxCount; ++i) {
    const Vector2 a = Random::insideUnitCircle(), b = Random::insideUnitCircle();
    Vector3 point{centre.x + m_GroupRadius * a.x, centre.y, centre.z + m_GroupRadius * b.y};
    NavMeshHit hit;
    if (NavMesh::SamplePosition(point, hit, 10)) point = hit.position;
    m_SpawnPoints.push_back(point);
    TrySpawn();
  }
}

bool AIGroup::BehindPlayer() const {
  Transform* player = m_Player.get();
  if (!player) return false;
  return Vector3::Dot(player->forward(), transform()->position() - player->position()) < 0;
}

void AIGroup::Update() {
  if (!m_Filled) Fill();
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
  m_LastUpdateTime = Time::time() + m_SpawnInterval;
  const Vector3 at = m_SpawnPoints[static_cast<std::size_t>(Random::RangeInt(0, static_cast<int>(m_SpawnPoints.size())))];
  const TemplateRef& tmpl = m_Prefabs[static_cast<std::size_t>(Random::RangeInt(0, static_cast<int>(m_Prefabs.size())))];
  GameObject* copy = scene()->Instantiate(*tmpl, at, RandomYaw());
  if (m_MakeAgentsChildren) copy->transform()->SetParent(transform(), true);
  if (auto* entity = copy->GetComponent<EntityEventHandler>()) m_AliveAgents.Add(entity, this);
}

void AIGroup::On_AgentDeath(EntityEventHandler* agent) { m_AliveAgents.Remove(agent); }

// --- spawner ----------------------------------------------------------------------------------

void CannibalSpawner::Start() {
  for (GameObject* point : scene()->FindGameObjectsWithTag(m_SpawnPointTag)) m_SpawnPoints.emplace_back(point);
  m_Candidates.reserve(m_SpawnPoints.size());
  if (m_ShowGUI) BuildDebugPanel();
}

void CannibalSpawner::Update() {
  if (!m_EnableSpawning || m_Broken || Time::time() <= m_LastUpdateTime) return;
  if (m_AliveCannibals.Count() >= m_MaxCount || !SpawningAllowed(m_SpawnMode)) return;
  m_LastUpdateTime = Time::time() + m_SpawnInterval;
  Spawn();
}

bool CannibalSpawner::Spawn() {
  std::erase_if(m_SpawnPoints, [](const Ref<GameObject>& p) { return !p; });
  std::erase_if(m_Prefabs, [](const TemplateRef& t) { return !t; });
  if (m_SpawnPoints.empty() || m_Prefabs.empty()) {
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
    if (player) {
      const Vector3 offset = p - player->position();
      if (offset.sqrMagnitude() < m_MinPlayerDistance * m_MinPlayerDistance) continue;
      if (m_OnlyBehindPlayer && Vector3::Dot(player->forward(), offset) >= 0) continue;
    }
    m_Candidates.push_back(i);
  }
  // Every point in sight or too close: try again after the interval.
  if (m_Candidates.empty()) return false;
  const int pick = m_Candidates[static_cast<std::size_t>(Random::RangeInt(0, static_cast<int>(m_Candidates.size())))];
  const Vector3 at = m_SpawnPoints[static_cast<std::size_t>(pick)]->transform()->position();
  const TemplateRef& tmpl = m_Prefabs[static_cast<std::size_t>(Random::RangeInt(0, static_cast<int>(m_Prefabs.size())))];
  GameObject* copy = scene()->Instantiate(*tmpl, at, RandomYaw());
  if (auto* entity = copy->GetComponent<EntityEventHandler>()) m_AliveCannibals.Add(entity, this);
  return true;
}

void CannibalSpawner::On_CannibalDeath(EntityEventHandler* cannibal) { m_AliveCannibals.Remove(cannibal); }

void CannibalSpawner::RemoveAll() {
  for (AIEventHandler* hub : scene()->FindObjectsOfType<AIEventHandler>())
    if (hub->gameObject()->name().find("Cannibal") != std::string::npos) scene()->Destroy(hub->gameObject());
  m_AliveCannibals.Clear();
}

namespace {

GameObject* PanelChild(Transform* parent, const char* name, Vector2 position, Vector2 size) {
  GameObject* go = parent->scene()->CreateGameObject(name, parent);
  RectTransform::Place(go, {0, 1}, {0, 1}, position, size);
  return go;
}

Text* PanelLabel(Transform* parent, const char* name, Vector2 position, const std::string& text) {
  auto* label = PanelChild(parent, name, position, {260, 22})->AddComponent<Text>();
  label->fontSize = 16;
  label->color = Color::white();
  label->SetText(text);
  return label;
}

Slider* PanelSlider(Transform* parent, const char* name, Vector2 position, float min, float max, float value) {
  GameObject* go = PanelChild(parent, name, position, {260, 18});
  go->AddComponent<Image>()->color = {0.2f, 0.2f, 0.2f, 0.9f};
  GameObject* fill = parent->scene()->CreateGameObject("Fill", go->transform());
  fill->AddComponent<Image>()->color = {0.8f, 0.3f, 0.25f, 1};
  RectTransform* fillRect = RectTransform::Of(fill);
  fillRect->SetAnchors({0, 0}, {0, 1});
  fillRect->SetSizeDelta({0, 0});
  auto* slider = go->AddComponent<Slider>();
  slider->fillRect = fillRect;
  slider->SetRange(min, max);
  slider->SetValueWithoutNotify(value);
  return slider;
}

std::string Number(float v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

// A column of controls near the top-left corner, for trying the spawner's numbers in play.
void CannibalSpawner::BuildDebugPanel() {
  Canvas* canvas = scene()->FindObjectOfType<Canvas>();
  if (!canvas) return;
  GameObject* panel = scene()->CreateGameObject("Cannibal Spawner Debug", canvas->transform());
  RectTransform::Place(panel, {0, 1}, {0, 1}, {10, -170}, {280, 210});
  panel->AddComponent<Image>()->color = {0, 0, 0, 0.55f};
  Transform* root = panel->transform();
  Ref<CannibalSpawner> self(this);

  PanelLabel(root, "Title", {10, -8}, "# CANNIBAL SPAWNER");
  GameObject* toggleGo = PanelChild(root, "Enable Spawning", {10, -36}, {20, 20});
  toggleGo->AddComponent<Image>()->color = {0.3f, 0.3f, 0.3f, 1};
  GameObject* check = scene()->CreateGameObject("Checkmark", toggleGo->transform());
  RectTransform::Place(check, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {12, 12});
  auto* mark = check->AddComponent<Image>();
  mark->color = Color::white();
  auto* toggle = toggleGo->AddComponent<Toggle>();
  toggle->graphic = mark;
  toggle->SetIsOnWithoutNotify(m_EnableSpawning);
  toggle->onValueChanged.AddListener([self](bool on) {
    if (self) self->m_EnableSpawning = on;
  });
  PanelLabel(root, "Enable Spawning Label", {36, -36}, "Enable Spawning");

  Text* interval = PanelLabel(root, "Spawn Interval", {10, -62}, "Spawn Interval: " + Number(m_SpawnInterval));
  PanelSlider(root, "Spawn Interval Slider", {10, -86}, 3, 120, m_SpawnInterval)
      ->onValueChanged.AddListener([self, label = Ref<Text>(interval)](float v) {
        if (!self) return;
        self->m_SpawnInterval = v;
        if (label) label->SetText("Spawn Interval: " + Number(v));
      });
  Text* count = PanelLabel(root, "Max Count", {10, -110}, "Max Count: " + std::to_string(m_MaxCount));
  Slider* countSlider = PanelSlider(root, "Max Count Slider", {10, -134}, 0, 99, static_cast<float>(m_MaxCount));
  countSlider->wholeNumbers = true;
  countSlider->onValueChanged.AddListener([self, label = Ref<Text>(count)](float v) {
    if (!self) return;
    self->m_MaxCount = static_cast<int>(v);
    if (label) label->SetText("Max Count: " + std::to_string(self->m_MaxCount));
  });

  GameObject* buttonGo = PanelChild(root, "Remove All", {10, -162}, {140, 32});
  buttonGo->AddComponent<Image>()->color = {0.35f, 0.2f, 0.2f, 1};
  buttonGo->AddComponent<Button>()->onClick.AddListener([self] {
    if (self) self->RemoveAll();
  });
  Text* caption = PanelLabel(buttonGo->transform(), "Text", {8, -6}, "Remove All");
  caption->alignment = TextAnchor::UpperLeft;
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
    if (hub && hub->Health.Get() > 0) ++alive;
  }
  return alive;
}

void CannibalResetter::ResetCannibals() {
  Transform* container = m_Container.get();
  if (!container || !m_CannibalPrefab) return;
  for (Transform* child : std::vector<Transform*>(container->children())) scene()->Destroy(child->gameObject());
  for (const Ref<Transform>& point : m_SpawnPoints)
    if (point) scene()->Instantiate(*m_CannibalPrefab, point->position(), point->rotation(), container);
}

}  // namespace Thornvale
