/*
 * Keeps a list of live pieces per kind, mirrors it into numbered preference keys and rebuilds the
 * pieces from those keys when the scene starts. A kind's index in Kinds() selects the same slot in
 * every per-kind vector, so Awake must size them before Record, SaveGame or Load runs. Record
 * writes one new entry at once, while SaveGame, a listener of the global save, renumbers all
 * entries and writes the counts. Load first instantiates the pieces, then groups and attaches them
 * in a second pass, because supports can only be found once the bodies exist.
 */
#include "building/save_buildings.h"

#include <algorithm>

#include "building/building_holder.h"
#include "building/building_piece.h"
#include "core/entity_event_handler.h"
#include "core/game_save.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace Thornvale {

namespace {
const char* kSavedKey = "Saved";

// These four spellings are the save format, so changing one orphans existing saves. Numbering
// starts at 1: the third wall uses Wall_Wood_X_3, ROTWall_Wood_X_3 and Wall_Wood_Name_3, under the
// total Wall_Wood_Count.
std::string CountKey(const std::string& k) { return k + "_Count"; }
std::string Key(const std::string& k, const char* axis, int n) { return k + "_" + axis + "_" + std::to_string(n); }
std::string RotKey(const std::string& k, const char* axis, int n) { return "ROT" + k + "_" + axis + "_" + std::to_string(n); }
std::string NameKey(const std::string& k, int n) { return k + "_Name_" + std::to_string(n); }

// A piece without an event handler has no health to lose and counts as alive while it exists; one
// with a handler is dead at zero health, even if its object is still in the scene.
bool Alive(const Ref<BuildingPiece>& p) {
  if (!p) return false;
  auto* hub = p->GetComponent<EntityEventHandler>();
  return !hub || hub->Health.Get() > 0;
}
}  // namespace

const std::vector<SaveBuildings::Kind>& SaveBuildings::Kinds() {
  // Stored keys use the names, not the positions, but Load's log lines rely on Anvil staying at
  // index 10, so new kinds belong at the end.
  static const std::vector<Kind> kinds = {
      {"Platform_Wood", "Platform_Wood"},     {"Wall_Wood", "Wall_Wood"},
      {"Stairs_Wood", "Stairs_Wood"},         {"L_Shaped_Stairs_Wood", "L Shaped Stairs_Wood"},
      {"Floor_Wood", "Floor_Wood"},           {"Doorway_Wood", "Doorway_Wood"},
      {"Door_Wood", "Door_Wood"},             {"Window_Wood", "Window_Wood"},
      {"Window_Frame_Wood", "Window Frame_Wood"}, {"Pillar_Wood", "Pillar_Wood"},
      {"Anvil", "Anvil"},                     {"Campfire", "Campfire"},
      {"Ceiling_Light", "Ceiling Light"},     {"Furnace", "Furnace"},
      {"Sleeping_Bag", "Sleeping Bag"},       {"Wooden_Bed", "Wooden Bed"},
      {"Storage_Box", "Storage Box"},
      // Added later; foundations first, so what stands on them finds them when loading.
      {"Foundation_Wood", "Foundation_Wood"}, {"Roof_Wood", "Roof_Wood"},
      {"Foundation_Stone", "Foundation_Stone"}, {"Platform_Stone", "Platform_Stone"},
      {"Wall_Stone", "Wall_Stone"},           {"Doorway_Stone", "Doorway_Stone"},
      {"Door_Stone", "Door_Stone"},           {"Window_Stone", "Window_Stone"},
      {"Pillar_Stone", "Pillar_Stone"},       {"Stairs_Stone", "Stairs_Stone"},
      {"Floor_Stone", "Floor_Stone"},         {"Roof_Stone", "Roof_Stone"}};
  return kinds;
}

int SaveBuildings::KindOf(const std::string& name) {
  const auto& kinds = Kinds();
  for (size_t i = 0; i < kinds.size(); ++i) {
    // Only the object name is compared, never the key: "Storage Box(Clone)" gives 16,
    // "Storage_Box" gives -1.
    const std::string base = kinds[i].objectName;
    if (name == base || name == base + "(Clone)" || name == base + "(Clone)(Clone)") return static_cast<int>(i);
  }
  return -1;
}

SaveBuildings* SaveBuildings::Find() {
  Scene* scene = Scene::Current();
  GameObject* go = scene ? scene->Find(kObjectName) : nullptr;
  return go ? go->GetComponent<SaveBuildings>() : nullptr;
}

void SaveBuildings::Awake() {
  const size_t n = Kinds().size();
  // Resizing, unlike the assigns below, keeps templates that SetTemplate stored before Awake.
  m_Templates.resize(n);
  m_Counts.assign(n, 0);
  m_StoredCounts.assign(n, 0);
  m_HighestWritten.assign(n, 0);
  m_Live.assign(n, {});
  GameSave::Writers().AddListener(this, &SaveBuildings::SaveGame);
}

void SaveBuildings::SetTemplate(const std::string& kindKey, TemplateRef t) {
  if (m_Templates.size() < Kinds().size()) m_Templates.resize(Kinds().size());
  // An unknown key changes nothing. Moving t inside the loop relies on keys being unique, as a
  // second match would receive an emptied reference.
  for (size_t i = 0; i < Kinds().size(); ++i)
    if (kindKey == Kinds()[i].key) m_Templates[i] = std::move(t);
}

int SaveBuildings::LiveCount(size_t kind) const {
  int n = 0;
  // The bounds check makes the answer 0 before Awake has sized the lists, and for a kind out of
  // range.
  if (kind < m_Live.size())
    for (const Ref<BuildingPiece>& p : m_Live[kind]) n += Alive(p) ? 1 : 0;
  return n;
}

void SaveBuildings::WriteEntry(size_t kind, int n, BuildingPiece& piece) {
  const std::string k = Kinds()[kind].key;
  const Vector3 p = piece.transform()->position(), e = piece.transform()->eulerAngles();
  Prefs::SetFloat(Key(k, "X", n), p.x);
  Prefs::SetFloat(Key(k, "Y", n), p.y);
  Prefs::SetFloat(Key(k, "Z", n), p.z);
  Prefs::SetFloat(RotKey(k, "X", n), e.x);
  Prefs::SetFloat(RotKey(k, "Y", n), e.y);
  Prefs::SetFloat(RotKey(k, "Z", n), e.z);
  std::string storage = GetStorageName ? GetStorageName(*piece.gameObject()) : std::string();
  // Removing the key matters when numbers are reused: otherwise a piece without a storage name
  // would inherit the one left by the entry's former holder.
  if (storage.empty())
    Prefs::DeleteKey(NameKey(k, n));
  else
    Prefs::SetString(NameKey(k, n), storage);
}

void SaveBuildings::Record(BuildingPiece& piece) {
  const int kind = KindOf(piece.gameObject()->name());
  if (kind < 0) return;
  Log::Debug("Obje Koyuldu: " + piece.gameObject()->name(), this);
  auto& live = m_Live[static_cast<size_t>(kind)];
  // Dead pieces leave first, so the new piece's number equals the list's length. With A, B, C
  // recorded and B dead, adding D gives A, C, D and writes D as entry 3; C moves to entry 2 when
  // SaveGame rewrites the list.
  std::erase_if(live, [](const Ref<BuildingPiece>& p) { return !Alive(p); });
  live.emplace_back(&piece);
  m_Counts[static_cast<size_t>(kind)] = static_cast<int>(live.size());
  int& highest = m_HighestWritten[static_cast<size_t>(kind)];
  // Never lowered here, since entries above the present count may still have keys that SaveGame
  // has to clear.
  highest = std::max(highest, m_Counts[static_cast<size_t>(kind)]);
  WriteEntry(static_cast<size_t>(kind), m_Counts[static_cast<size_t>(kind)], piece);
}

// Written from the pieces that still stand: a piece that died since is not in the record, and the
// entries left over from it are removed, so it does not come back at the next load.
void SaveBuildings::SaveGame() {
  for (size_t kind = 0; kind < Kinds().size(); ++kind) {
    auto& live = m_Live[kind];
    std::erase_if(live, [](const Ref<BuildingPiece>& p) { return !Alive(p); });
    const int count = static_cast<int>(live.size());
    for (int n = 1; n <= count; ++n) WriteEntry(kind, n, *live[static_cast<size_t>(n - 1)]);
    const std::string k = Kinds()[kind].key;
    // Five entries loaded and two pieces dead leaves a count of 3, so entries 4 and 5 are deleted.
    // The larger of the two marks also covers entries that Record wrote since the last save.
    for (int n = count + 1; n <= std::max(m_StoredCounts[kind], m_HighestWritten[kind]); ++n) {
      for (const char* axis : {"X", "Y", "Z"}) {
        Prefs::DeleteKey(Key(k, axis, n));
        Prefs::DeleteKey(RotKey(k, axis, n));
      }
      Prefs::DeleteKey(NameKey(k, n));
    }
    m_Counts[kind] = count;
    m_StoredCounts[kind] = count;
    m_HighestWritten[kind] = count;
    Prefs::SetInt(CountKey(k), count);
  }
  // Load tests only that this key exists, not its value; without it the counts and entries are
  // ignored.
  Prefs::SetInt(kSavedKey, Saved);
}

void SaveBuildings::Sifirla() {
  // The live lists stay untouched, so the next Record of a kind, or the next SaveGame, sets its
  // counter from the list again.
  for (int& c : m_Counts) c = 0;
}

void SaveBuildings::Start() { Load(); }

void SaveBuildings::Load() {
  if (!Prefs::HasKey(kSavedKey)) return;
  const auto& kinds = Kinds();
  for (size_t kind = 0; kind < kinds.size(); ++kind) {
    int count = Prefs::GetInt(CountKey(kinds[kind].key));
    // A damaged counter would otherwise drive the build loop: -4 becomes 0 and 50000 becomes 2000.
    if (count < 0 || count > kMaxPiecesPerKind) {
      Log::Warning(std::string("The saved count of ") + kinds[kind].key + " (" + std::to_string(count) +
                       ") is not believable; only " + std::to_string(count < 0 ? 0 : kMaxPiecesPerKind) +
                       " are built again.",
                   this);
      count = count < 0 ? 0 : kMaxPiecesPerKind;
    }
    m_StoredCounts[kind] = count;
    // Pieces recorded before Load are already in the live list, so neither the mark nor the
    // counter may fall below what they account for.
    m_HighestWritten[kind] = std::max(m_HighestWritten[kind], count);
    m_Counts[kind] = static_cast<int>(m_Live[kind].size());
  }
  Log::Debug("Anvil_Count: " + std::to_string(m_StoredCounts[10]), this);

  Scene* scene = gameObject()->scene();
  std::vector<BuildingPiece*> loaded;
  for (size_t kind = 0; kind < kinds.size(); ++kind) {
    const std::string k = kinds[kind].key;
    if (m_StoredCounts[kind] > 0 && !m_Templates[kind]) {
      Log::Warning("There is no template for the saved " + k + "; " + std::to_string(m_StoredCounts[kind]) +
                       " are left out.",
                   this);
      continue;
    }
    for (int n = 1; n <= m_StoredCounts[kind]; ++n) {
      const Vector3 p{Prefs::GetFloat(Key(k, "X", n)), Prefs::GetFloat(Key(k, "Y", n)), Prefs::GetFloat(Key(k, "Z", n))};
      const Vector3 e{Prefs::GetFloat(RotKey(k, "X", n)), Prefs::GetFloat(RotKey(k, "Y", n)),
                      Prefs::GetFloat(RotKey(k, "Z", n))};
      if (kind == 10) Log::Debug(std::to_string(p.x) + ":" + std::to_string(p.y) + ":" + std::to_string(p.z), this);
      GameObject* go = scene->Instantiate(*m_Templates[kind], p, Quaternion::Euler(e));
      // Stations and boxes take back their stored name before their first frame, so they load
      // the contents saved under it.
      const std::string storage = Prefs::GetString(NameKey(k, n));
      if (!storage.empty() && SetStorageName) SetStorageName(*go, storage);
      auto* piece = go->GetComponent<BuildingPiece>();
      if (!piece) continue;
      piece->SetState(PieceState::Placed);
      m_Live[kind].emplace_back(piece);
      m_Counts[kind] = static_cast<int>(m_Live[kind].size());
      loaded.push_back(piece);
    }
  }
  // Nothing was built: the world's bodies are brought up to date by the first physics step.
  if (loaded.empty()) return;
  // Grouped and attached as when they were placed: each on the first piece its support finds,
  // in the group of that piece; what stands on nothing but the ground starts a group of its own.
  Physics::SyncTransforms();
  // Bottom up, so what a piece rests on has found its group before the piece looks for it.
  std::stable_sort(loaded.begin(), loaded.end(), [](BuildingPiece* a, BuildingPiece* b) {
    // Stable sorting keeps pieces of equal height in load order, by kind and then by number.
    return a->transform()->position().y < b->transform()->position().y;
  });
  std::vector<Collider*> supports;
  for (BuildingPiece* piece : loaded) {
    // Called for the colliders it collects; its result is not used, so a piece without support is
    // still kept.
    piece->HasSupport(supports);
    BuildingPiece* on = piece->RestingOn(supports);
    BuildingHolder* group = on ? on->Building() : nullptr;
    // The support can lack a group when it comes later in the order, for instance at the same
    // height. It gets one now, so that both pieces share it.
    if (on && !group) {
      group = scene->CreateGameObject(BuildingHolder::kObjectName)->AddComponent<BuildingHolder>();
      on->transform()->SetParent(group->transform(), true);
      on->SetBuilding(group);
      group->AddPiece(on);
    }
    // A piece may already have been grouped as the support of an earlier one. It then keeps that
    // group; without this test an empty holder would be created for it.
    if (!group && !piece->Building()) {
      group = scene->CreateGameObject(BuildingHolder::kObjectName)->AddComponent<BuildingHolder>();
    }
    if (group && !piece->Building()) {
      piece->transform()->SetParent(group->transform(), true);
      piece->SetBuilding(group);
      group->AddPiece(piece);
    }
    if (on) {
      // The support must be set before the state, because entering Placed is what subscribes to
      // its death; the earlier Placed call had no support to listen to.
      piece->SetAttachedOn(on);
      piece->SetState(PieceState::Placed);  // listens to its support's death now
    }
  }
}

}  // namespace Thornvale
