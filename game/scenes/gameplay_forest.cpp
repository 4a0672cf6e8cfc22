#include "game/scenes/gameplay_forest.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "core/game_save.h"
#include "core/player_event_handler.h"
#include "foliage/foliage_colliders.h"
#include "foliage/foliage_painter.h"
#include "foliage/foliage_renderer.h"
#include "foliage/nature_manager.h"
#include "game/content/foliage_world.h"
#include "game/content/forest.h"
#include "game/content/world_content.h"
#include "game/scenes/gameplay_survival.h"
#include "game/scenes/player_template.h"
#include "platform/data/json.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/text/format.h"
#include "platform/time/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/interaction/falling_tree.h"
#include "player/interaction/mineable_object.h"

namespace Thornvale {
namespace {

struct FelledTree {
  Guid id;
  std::int32_t type = 0;
  Vector3 position;
};

std::string Encode(const std::vector<FelledTree>& felled) {
  std::string out;
  char buf[96];
  for (const FelledTree& t : felled) {
    std::snprintf(buf, sizeof buf, ",%d,%.3f,%.3f,%.3f;", t.type, static_cast<double>(t.position.x),
                  static_cast<double>(t.position.y), static_cast<double>(t.position.z));
    out += t.id.ToString() + buf;
  }
  return out;
}

// Entries that do not read back are dropped with a warning; the rest still count.
std::vector<FelledTree> Decode(const std::string& text) {
  std::vector<FelledTree> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(';', at);
    if (end == std::string::npos) end = text.size();
    const std::string entry = text.substr(at, end - at);
    at = end + 1;
    if (entry.empty()) continue;
    const size_t comma = entry.find(',');
    FelledTree t;
    auto id = Guid::Parse(entry.substr(0, comma));
    float x = 0, y = 0, z = 0;
    int type = 0;
    if (comma == std::string::npos || !id ||
        std::sscanf(entry.c_str() + comma, ",%d,%f,%f,%f", &type, &x, &y, &z) != 4) {
      Log::Warning("A felled tree in the saved game could not be read and grows back: " + entry);
      continue;
    }
    t.id = *id;
    t.type = type;
    t.position = {x, y, z};
    out.push_back(t);
  }
  return out;
}

// The forest's owner in the scene: it makes the pooled tree colliders choppable, turns a felled
// pine into a foliage removal and a falling tree, keeps the list the saved game stores, and shows
// the renderer's figures on F3.
class ForestKeeper final : public Component {
 public:
  Ref<FoliagePainter> painter;
  Ref<FoliageRenderer> renderer;
  Ref<GameObject> overlay;
  Ref<Text> overlayText;
  std::vector<FelledTree> felled;
  static constexpr float kFullHealth = 100;

  void MakeChoppable(GameObject& copy, const Guid& id) {
    MineableTree* tree = copy.GetComponent<MineableTree>();
    Guid& was = m_StandsFor[&copy];
    if (tree && tree->Health() > 0) {
      if (was == id) return;
      // The copy moves on to another tree: a half-felled one keeps its cuts for when it is back.
      if (tree->Health() < kFullHealth) m_Cut[was] = tree->Health();
      auto cut = m_Cut.find(id);
      tree->m_CurrentHealth = cut == m_Cut.end() ? kFullHealth : cut->second;
      was = id;
      return;
    }
    was = id;
    if (tree) scene()->Destroy(tree);
    tree = copy.AddComponent<MineableTree>();
    if (auto cut = m_Cut.find(id); cut != m_Cut.end()) tree->m_CurrentHealth = cut->second;
    tree->m_Loot = {LootItem{"Wood", 1, 1, 3}};
    Ref<GameObject> self(&copy);
    Ref<ForestKeeper> keeper(this);
    tree->Destroyed.AddListener(Callback<void()>(tree, [keeper, self] {
      if (keeper && self) keeper->Fell(*self);
    }));
  }

  void Fell(GameObject& copy) {
    auto* data = copy.GetComponent<FoliageColliderData>();
    if (!data || !painter) return;
    const FoliageInstance tree = data->m_FoliageInstance;
    painter->RemoveFoliageInstanceRuntime(data->m_FoliageType, tree.m_UniqueId, tree.m_Position);
    m_Cut.erase(tree.m_UniqueId);
    felled.push_back({tree.m_UniqueId, data->m_FoliageType, tree.m_Position});
    // The drawn pine is replaced by one that falls away from the player and leaves its stump.
    static const TemplateRef falling = Content::FallingPineTemplate();
    GameObject* go = scene()->Instantiate(*falling, tree.m_Position, tree.m_Rotation);
    if (auto* fall = go->GetComponent<FallingTree>()) {
      fall->m_Model = Content::PineModelTemplate();
      fall->m_ModelScale = tree.m_Scale;
      if (PlayerEventHandler* player = GameController::LocalPlayer()) {
        Vector3 away = tree.m_Position - player->transform()->position();
        away.y = 0;
        if (away.sqrMagnitude() > 1e-6f) fall->m_FallDirection = away.normalized();
      }
    }
  }

  void Save() const { Prefs::SetString(GameplayForest::kFelledTreesKey, Encode(felled)); }

 private:
  std::map<GameObject*, Guid> m_StandsFor;  // the tree each pooled copy stands for
  std::map<Guid, float> m_Cut;              // health of trees cut but not felled

 public:

  void Update() override {
    if (Input::GetKeyDown(KeyCode::F3) && overlay) overlay->SetActive(!overlay->activeSelf());
    if (Input::GetKeyDown(KeyCode::F4) && renderer) {
      bool& indirect = renderer->m_Settings.m_AllowDrawInstancedIndirect;
      indirect = !indirect;
      Prefs::SetInt(GameplayForest::kIndirectGrassKey, indirect ? 1 : 0);
    }
    // A few times a second is enough to read, and costs nothing while the overlay is hidden.
    if (overlay && overlay->activeSelf() && overlayText && renderer && Time::frameCount() % 10 == 0) {
      const FoliageRendererStats& s = renderer->stats();
      overlayText->SetText(Format(
          "Foliage ({0})\nCells {1}, sub-cells {2}\nTrees tested {3}, drawn {4}, shadow only {5}\n"
          "Tree batches {6}, draw calls {7}\nGrass instanced {8} in {9} draw calls\n"
          "Grass from GPU buffers {10} in {11} draw calls ({12} buffers, {13} new)\nAll draw calls {14}",
          renderer->m_Settings.m_AllowDrawInstancedIndirect ? "grass from GPU buffers, F4: instanced"
                                                            : "grass instanced, F4: GPU buffers",
          s.m_ProcessedCells, s.m_ProcessedCellsSubdiv, s.m_TreesTested, s.m_TreesDrawn, s.m_TreesShadowOnly,
          s.m_TreeBatches, s.m_TreeDrawCalls, s.m_GrassInstanced, s.m_GrassDrawCalls, s.m_GrassIndirect,
          s.m_IndirectDrawCalls, s.m_IndirectCacheEntries, s.m_IndirectCacheMisses,
          s.m_ProcessedDrawCalls + s.m_IndirectDrawCalls));
    }
  }
};

// Types in the file that the scene does not name are drawn as its pine (trees) or its grass
// (sub-cell instances), so a file written with other type names still shows a forest.
void AdoptUnknownTypes(FoliagePainter& painter, const FoliageType& pine, const FoliageType& grass) {
  std::set<std::int32_t> known;
  for (const auto& t : painter.m_FoliageTypes) known.insert(t->m_Hash);
  std::set<std::int32_t> trees, grasses;
  for (const auto& [hash, cell] : painter.data()->m_FoliageData) {
    for (const auto& pair : cell.m_TypeHashLocationsRuntime)
      if (!known.contains(pair.Key)) trees.insert(pair.Key);
    for (const auto& sub : cell.m_FoliageDataSubdivided)
      for (const auto& pair : sub.Value.m_TypeHashLocationsRuntime)
        if (!known.contains(pair.Key) && !trees.contains(pair.Key)) grasses.insert(pair.Key);
  }
  auto adopt = [&](std::int32_t hash, const FoliageType& like) {
    auto copy = std::make_shared<FoliageType>(like);
    copy->m_Hash = hash;
    copy->m_Name = like.m_Name + " (" + std::to_string(hash) + ")";
    painter.m_FoliageTypes.push_back(std::move(copy));
    Log::Debug("The foliage file's type " + std::to_string(hash) + " is drawn as " + like.m_Name);
  };
  for (std::int32_t h : trees) adopt(h, pine);
  for (std::int32_t h : grasses) adopt(h, grass);
}

void BuildOverlay(Scene& scene, ForestKeeper& keeper) {
  GameObject* canvasObject = scene.CreateGameObject("Foliage Stats");
  canvasObject->AddComponent<Canvas>();
  GameObject* panel = scene.CreateGameObject("Panel", canvasObject->transform());
  RectTransform::Place(panel, {0, 1}, {0, 1}, {20, -140}, {760, 300});
  panel->AddComponent<Image>()->color = {0, 0, 0, 0.55f};
  GameObject* label = scene.CreateGameObject("Text", panel->transform());
  RectTransform::Of(label)->StretchToParent();
  auto* text = label->AddComponent<Text>();
  text->fontSize = 24;
  text->color = Color::white();
  text->SetText("Foliage");
  canvasObject->SetActive(false);
  keeper.overlay = canvasObject;
  keeper.overlayText = text;
}

// A felled pine left its stump where it stood. The stumps are placed with the scene; their turn
// and size are the pine's, which the file still holds (TurnStumps, once it is read).
std::vector<Ref<GameObject>> PlaceStumps(Scene& scene, const std::vector<FelledTree>& felled) {
  static const TemplateRef stump = Content::StumpTemplate();
  std::vector<Ref<GameObject>> stumps;
  for (const FelledTree& t : felled) stumps.emplace_back(scene.Instantiate(*stump, t.position, Quaternion::identity()));
  return stumps;
}

// Gives each stump its pine's turn and size, read from the file before the pines are removed.
void TurnStumps(FoliagePainter& painter, const std::vector<FelledTree>& felled, const std::vector<Ref<GameObject>>& stumps) {
  if (felled.empty() || !painter.data()) return;
  std::map<Guid, const FoliageInstance*> standing;
  for (const FelledTree& t : felled) standing.emplace(t.id, nullptr);
  for (const auto& [hash, cell] : painter.data()->m_FoliageData)
    for (const auto& pair : cell.m_TypeHashLocationsRuntime)
      for (const FoliageInstance& tree : pair.Value.m_EditTime)
        if (auto it = standing.find(tree.m_UniqueId); it != standing.end()) it->second = &tree;
  for (size_t i = 0; i < felled.size() && i < stumps.size(); ++i) {
    const FoliageInstance* tree = standing[felled[i].id];
    if (!tree || !stumps[i]) continue;
    stumps[i]->transform()->SetRotation(tree->m_Rotation);
    stumps[i]->transform()->SetLocalScale(tree->m_Scale);
  }
}

}  // namespace

namespace GameplayForest {

void Build(Scene& scene, const Content::World& world, const PlayerParts& player) {
  GameObject* root = scene.CreateGameObject("Foliage");
  auto* renderer = root->AddComponent<FoliageRenderer>();
  auto* colliders = root->AddComponent<FoliageColliders>();
  auto* painter = root->AddComponent<FoliagePainter>();
  auto* nature = root->AddComponent<NatureManager>();
  (void)nature;
  auto* keeper = root->AddComponent<ForestKeeper>();
  player.root->AddComponent<FoliageInteractor>();

  FoliageRenderSettings& render = renderer->m_Settings;
  render.m_UsedCameraCulling = player.camera;
  // Only the world camera: the held item's own camera must not draw the forest again.
  render.m_UsedCameraDrawing = player.camera;
  render.m_WindTransform = player.camera->transform();
  render.m_BendTransform = player.root->transform();
  render.m_AllowDrawInstancedIndirect = Prefs::GetInt(kIndirectGrassKey, 1) != 0;
  colliders->m_Settings.m_WatchedTransform = player.root->transform();
  // Trees are hit from a couple of metres; colliders out to 12 m keep the trunks solid around the
  // player between placements every 4 m of walking.
  colliders->m_Settings.m_CollisionDistance = 12;
  colliders->m_Settings.m_CollisionRefreshDistance = 4;
  // The pines around the start are solid and choppable from the first frame, not only once he
  // has walked a few steps.
  colliders->RequestRefresh();

  auto pine = Content::PineType();
  auto grass = Content::MeadowGrassType();
  painter->m_FoliageTypes = {pine, grass};
  painter->m_FoliageDataSaveName = Content::kGameplayFoliageFile;
  painter->m_FoliageRenderer = renderer;
  painter->m_FoliageColliders = colliders;
  for (auto& type : painter->m_FoliageTypes) FoliageTypeUtilities::BuildDataPartialEditTime(*painter, *type);
  // The file is read on the grass worker while the rest of the scene is built; what needs its
  // trees runs when the painter takes it in (at its start at the latest).
  painter->LoadFromFileOnWorker();
  (void)world;

  keeper->painter = painter;
  keeper->renderer = renderer;
  Ref<ForestKeeper> owner(keeper);
  colliders->m_OnColliderPlaced = [owner](GameObject& copy, FoliageColliderData& data) {
    if (owner) owner->MakeChoppable(copy, data.m_FoliageInstance.m_UniqueId);
  };
  // A continued game keeps the trees that were felled, and their stumps.
  std::vector<Ref<GameObject>> stumps;
  if (GameplaySurvival::HasSavedGame()) {
    keeper->felled = Decode(Prefs::GetString(kFelledTreesKey));
    stumps = PlaceStumps(scene, keeper->felled);
  }
  Ref<FoliagePainter> drawn(painter);
  painter->m_OnFileTaken = [owner, drawn, pine, grass, stumps = std::move(stumps)] {
    if (!owner || !drawn) return;
    AdoptUnknownTypes(*drawn, *pine, *grass);
    TurnStumps(*drawn, owner->felled, stumps);
    for (const FelledTree& t : owner->felled) drawn->RemoveFoliageInstanceRuntime(t.type, t.id, t.position);
  };
  GameSave::Writers().AddListener(Callback<void()>(keeper, [owner] {
    if (owner) owner->Save();
  }));
  BuildOverlay(scene, *keeper);
}

void Report(Scene& scene, JsonValue& report) {
  auto* renderer = scene.FindObjectOfType<FoliageRenderer>();
  auto* painter = scene.FindObjectOfType<FoliagePainter>();
  auto* keeper = scene.FindObjectOfType<ForestKeeper>();
  if (!renderer || !painter || !painter->data()) return;
  JsonValue j = JsonValue::MakeObject();
  j.Set("trees", painter->data()->TreeCount());
  j.Set("grass", painter->data()->GrassCount());
  j.Set("felled", keeper ? static_cast<int>(keeper->felled.size()) : 0);
  // Where the felled pines' stumps stand.
  JsonValue stumps = JsonValue::MakeArray();
  for (GameObject* stump : scene.FindGameObjectsWithTag(Content::kStumpTag)) {
    if (!stump->activeInHierarchy()) continue;
    JsonValue p = JsonValue::MakeArray();
    const Vector3 at = stump->transform()->position();
    for (float v : {at.x, at.y, at.z}) p.push_back(v);
    stumps.push_back(std::move(p));
  }
  j.Set("stumps", std::move(stumps));
  const FoliageRendererStats& s = renderer->stats();
  j.Set("treesTested", s.m_TreesTested);
  j.Set("treesDrawn", s.m_TreesDrawn);
  j.Set("grassDrawn", s.m_GrassInstanced + s.m_GrassIndirect);
  j.Set("drawCalls", s.m_ProcessedDrawCalls + s.m_IndirectDrawCalls);
  j.Set("indirectDrawCalls", s.m_IndirectDrawCalls);
  // The tree nearest the player, for playtests that walk up to one.
  if (PlayerEventHandler* player = GameController::LocalPlayer()) {
    const Vector3 at = player->transform()->position();
    float best = 1e30f;
    Vector3 nearest;
    for (const auto& [hash, cell] : painter->data()->m_FoliageData)
      for (const auto& pair : cell.m_TypeHashLocationsRuntime)
        for (const FoliageInstance& t : pair.Value.m_EditTime)
          if (float d = (t.m_Position - at).sqrMagnitude(); d < best) {
            best = d;
            nearest = t.m_Position;
          }
    if (best < 1e30f) {
      JsonValue p = JsonValue::MakeArray();
      for (float v : {nearest.x, nearest.y, nearest.z}) p.push_back(v);
      j.Set("nearestTree", std::move(p));
    }
  }
  report.Set("foliage", std::move(j));
}

}  // namespace GameplayForest
}  // namespace Thornvale
