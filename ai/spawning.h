#pragma once
// How creatures come into the world: a group keeps a herd or pack around its point, topped up
// while the player looks away; a spawner keeps a population of hostile creatures at the scene's
// spawn points by time of day; a resetter puts one creature at each of a list of points.
// A creature counts as alive until its entity sends Death.
#include <string>
#include <vector>

#include "core/entity_event_handler.h"
#include "platform/input/key_code.h"
#include "platform/math/color.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/scene/template.h"

namespace Thornvale {

class Transform;

enum class SpawnMode { AtNight = 0, AtDaytime = 1, AllDay = 2 };

// Whether the time of day lets `mode` spawn now (a scene without a clock counts as day).
bool SpawningAllowed(SpawnMode mode);

// The living members of a group or spawner: entities that have not died (nor been destroyed).
class AliveList {
 public:
  void Add(EntityEventHandler* entity, Component* owner);
  void Remove(EntityEventHandler* entity);
  int Count();
  const std::vector<Ref<EntityEventHandler>>& Members();
  void Clear() { m_Members.clear(); }

 private:
  std::vector<Ref<EntityEventHandler>> m_Members;
};

class AIGroup : public Component {
 public:
  Color m_GroupColor{1, 1, 1, 1};
  bool m_EnableSpawning = true;
  bool m_MakeAgentsChildren = true;
  std::vector<TemplateRef> m_Prefabs;
  float m_GroupRadius = 10;
  int m_MaxCount = 3;
  SpawnMode m_SpawnMode = SpawnMode::AtNight;
  float m_SpawnInterval = 30;
  float m_LastUpdateTime = 0;  // earliest time of the next spawn

  const std::vector<Vector3>& SpawnPoints() const { return m_SpawnPoints; }
  int AliveCount() { return m_AliveAgents.Count(); }
  const std::vector<Ref<EntityEventHandler>>& AliveAgents() { return m_AliveAgents.Members(); }

  void TrySpawn();
  void On_AgentDeath(EntityEventHandler* agent);
  // Whether the player faces away from the group (so he does not see members appear).
  bool BehindPlayer() const;

  void Start() override;
  void Update() override;

 private:
  void Fill();

  std::vector<Vector3> m_SpawnPoints;
  AliveList m_AliveAgents;
  bool m_Filled = false;
  Ref<Transform> m_Player;
  bool m_Broken = false;  // no templates or points: said once, then nothing
};

class CannibalSpawner : public Component {
 public:
  static constexpr const char* kDefaultSpawnPointTag = "Spawn Point";

  bool m_ShowGUI = false;  // the debug panel, for who asks for it
  bool m_EnableSpawning = true;
  int m_MaxCount = 20;
  SpawnMode m_SpawnMode = SpawnMode::AtNight;
  float m_SpawnInterval = 30;
  std::vector<TemplateRef> m_Prefabs;
  float m_LastUpdateTime = 0;
  // The tag of the spawn points. The player's respawn uses "Spawn Point" too; a scene that does
  // not want creatures appearing where the player gets up gives its creature points a tag of
  // their own.
  std::string m_SpawnPointTag = kDefaultSpawnPointTag;
  // Points nearer the player than this are skipped, and with m_OnlyBehindPlayer so are points in
  // front of him: nobody sees a creature appear. 0 and false: any point.
  float m_MinPlayerDistance = 0;
  bool m_OnlyBehindPlayer = false;

  int AliveCount() { return m_AliveCannibals.Count(); }
  const std::vector<Ref<EntityEventHandler>>& AliveCannibals() { return m_AliveCannibals.Members(); }
  const std::vector<Ref<GameObject>>& SpawnPoints() const { return m_SpawnPoints; }

  // Spawns one creature; false when there was nowhere or nothing to spawn.
  bool Spawn();
  void On_CannibalDeath(EntityEventHandler* cannibal);
  // The debug panel's "Remove All": every creature whose hub is named with "Cannibal".
  void RemoveAll();

  void Start() override;
  void Update() override;

 private:
  void BuildDebugPanel();

  std::vector<Ref<GameObject>> m_SpawnPoints;
  AliveList m_AliveCannibals;
  std::vector<int> m_Candidates;
  bool m_Broken = false;
};

class CannibalResetter : public Component {
 public:
  TemplateRef m_CannibalPrefab;
  std::vector<Ref<Transform>> m_SpawnPoints;
  Ref<Transform> m_Container;
  // The key that puts them back; a scene where O already does something gives it another one
  // (KeyCode::None: only by a call).
  KeyCode m_ResetKey = KeyCode::O;

  void ResetCannibals();
  // Creatures of the container that are still alive.
  int AliveCount() const;
  void Start() override;
  void Update() override;
};

}  // namespace Thornvale
