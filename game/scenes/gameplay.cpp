#include "game/scenes/gameplay.h"

#include <algorithm>
#include <map>

#include "core/audio_utils.h"
#include "core/game_controller.h"
#include "core/player_event_handler.h"
#include "game/content/item_icons.h"
#include "game/content/item_models.h"
#include "game/content/meshes.h"
#include "game/content/sounds.h"
#include "game/content/world_content.h"
#include "game/scenes/economy_wiring.h"
#include "game/scenes/levels_scene.h"
#include "game/scenes/gameplay_forest.h"
#include "game/scenes/gameplay_survival.h"
#include "game/scenes/data_errors.h"
#include "game/scenes/death_and_revive.h"
#include "game/scenes/crafting_world.h"
#include "game/scenes/building_world.h"
#include "game/scenes/creatures_scene.h"
#include "game/scenes/player_template.h"
#include "game/scenes/shell_scenes.h"
#include "game/scenes/world_clock.h"
#include "inventory/inventory_controller.h"
#include "progression/gameplay_script_handler.h"
#include "inventory/inventory_screen.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "platform/audio/audio_source.h"
#include "platform/device/paths.h"
#include "platform/log/log.h"
#include "platform/math/quaternion.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/terrain.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_input_feed.h"
#include "player/equipment/equipment_builder.h"
#include "player/vitals/hud_builder.h"
#include "player/vitals/item_consumer.h"
#include "player/interaction/item_pickup.h"
#include "player/interaction/mineable_object.h"
#include "player/movement/player_input_handler.h"
#include "player/vitals/player_stats.h"
#include "player/vitals/player_vitals.h"
#include "player/interaction/raycast_manager.h"
#include "player/interaction/tree_manager.h"
#include "player/movement/world_bounds.h"
#include "progression/level_model_handler.h"
#include "world/footstep_player.h"
#include "world/surface_database.h"

namespace Thornvale {
namespace {

std::shared_ptr<SurfaceDatabase> LoadSurfaces(const Content::World& world) {
  std::map<std::string, std::shared_ptr<Texture>> textures;
  for (const TerrainLayer& layer : world.data->terrainLayers())
    if (layer.diffuseTexture) textures[layer.diffuseTexture->name] = layer.diffuseTexture;
  SurfaceDatabase::Assets assets{
      [textures](const std::string& n) mutable {
        // Textures the world does not paint still get an identity, so markers and meshes can use them.
        auto& t = textures[n];
        if (!t) {
          auto fresh = std::make_shared<Texture2D>(2, 2);
          fresh->name = n;
          t = fresh;
        }
        return t;
      },
      [](const std::string& n) { return Content::GeneratedClip(n); },
      [](const std::string& n) { return MakeTemplate(n, [](GameObject&) {}); }};
  return SurfaceDatabase::Load(Paths::DataAsset("surfaces.json"), assets);
}

// Where the player stands and what he carries.
void BuildPlayerParts(PlayerParts& parts) {
  GameObject* p = parts.root;
  auto* vitals = p->AddComponent<PlayerVitals>();
  SetPlayerFallDamage(*vitals);
  vitals->m_AudioSource = p->AddComponent<AudioSource>();
  GameplaySurvival::TuneVitals(*vitals);
  p->AddComponent<PlayerStats>();
  auto* feet = p->AddComponent<FootstepPlayer>();
  feet->m_AudioSource = p->AddComponent<AudioSource>();
  p->AddComponent<ItemConsumer>();
  auto* ray = p->AddComponent<RaycastManager>();
  ray->m_WorldCamera = parts.camera;
  // Long enough to reach things lying at the feet from standing eye height.
  ray->m_RayLength = 2.5f;
}

// The screens and the HUD on one canvas; the canvas too, for what later parts add to it.
struct Interface {
  InventoryScreen screen;
  Transform* canvas = nullptr;
};

Interface BuildInterface(Scene& scene, PlayerParts& parts) {
  GameObject* events = scene.CreateGameObject("EventSystem");
  events->AddComponent<EventSystem>();
  events->AddComponent<UIInputFeed>();
  GameObject* canvasObject = scene.CreateGameObject("Canvas");
  canvasObject->AddComponent<Canvas>();
  InventoryScreen screen = InventoryScreen::Build(canvasObject->transform());
  // Dropped things land a step ahead; thrown at the default 8 m/s they bounced away down hills.
  screen.controller->m_DropSpeed = 2.5f;
  BuildPlayerHud(canvasObject->transform(), parts.hub);
  BuildInteractionHud(canvasObject->transform(), screen);

  // The movement input asks the inventory before opening or closing it.
  Ref<InventoryController> inventory(screen.controller);
  PlayerControlHooks::InventoryIsOpen = [inventory] { return inventory && !inventory->IsClosed(); };
  PlayerControlHooks::TryChangeInventory = [inventory](bool open) {
    return inventory && inventory->SetState.Try(open ? ET::InventoryState::Normal : ET::InventoryState::Closed);
  };
  Ref<PlayerEventHandler> hub(parts.hub);
  screen.controller->State.AddChangeListener(Callback<void()>(screen.controller, [inventory, hub] {
    PlayerControlHooks::InventoryStateChanged.Invoke();
    // The screens take the middle and the right of the view: the level's buttons and task list
    // make way while one is open, as the on-screen controls do.
    GameplayScript_Handler* level = GameplayScript_Handler::gsh();
    if (!level || !inventory) return;
    // Death closes the screen too, and the dead get their buttons back only when they get up.
    const bool dead = hub && hub->Health.Get() <= 0;
    if (!inventory->IsClosed())
      level->hideButtons();
    else if (!level->levelEnded() && !dead)
      level->showButtons();
  }));
  // The screen's close button closes it the way Tab and Esc do.
  if (screen.closeButton)
    screen.closeButton->onClick.AddListener([input = Ref<PlayerInputHandler>(parts.input)] {
      if (PlayerInputHandler* handler = input.get()) handler->CloseInventory();
    });
  return {screen, canvasObject->transform()};
}

// The terrain's sides are the world's edge; a fall below its lowest ground ends on the ground.
// Past the edge lie lowlands to look at only, a little below the lowest point of the rim, so the
// view from the rim meets land fading into the haze instead of the sky's dark underside.
void BoundTheWorld(Scene& scene, const Content::World& world) {
  const Vector3 origin = world.terrainObject->transform()->position(), size = world.data->size();
  auto* bounds = scene.CreateGameObject("World Bounds")->AddComponent<WorldBounds>();
  bounds->m_Area.SetMinMax(origin + Vector3{0, -10, 0}, origin + size + Vector3{0, 60, 0});
  bounds->m_FloorHeight = origin.y - 20;

  const int n = world.data->heightmapResolution();
  float lowest = size.y;
  for (int i = 0; i < n; ++i)
    for (float h : {world.data->GetHeight(i, 0), world.data->GetHeight(i, n - 1), world.data->GetHeight(0, i),
                    world.data->GetHeight(n - 1, i)})
      lowest = std::min(lowest, h);
  const float top = origin.y + lowest - 1, far = 800, depth = 10;
  auto material = Material::Create("Thornvale/Lit", "Lowlands");
  const Color grass{0.30f, 0.45f, 0.22f};
  const Vector3 centre = origin + Vector3{size.x * 0.5f, 0, size.z * 0.5f};
  struct Piece {
    Vector3 offset, extent;
  };
  // Four slabs around the square: north and south full width, east and west between them.
  const Piece pieces[] = {{{0, 0, (size.z + far) * 0.5f}, {size.x + 2 * far, depth, far}},
                          {{0, 0, -(size.z + far) * 0.5f}, {size.x + 2 * far, depth, far}},
                          {{(size.x + far) * 0.5f, 0, 0}, {far, depth, size.z}},
                          {{-(size.x + far) * 0.5f, 0, 0}, {far, depth, size.z}}};
  for (const Piece& piece : pieces) {
    GameObject* go = scene.CreateGameObject("Lowlands", bounds->transform());
    go->transform()->SetPosition(centre + piece.offset + Vector3{0, top - depth * 0.5f, 0});
    go->AddComponent<MeshFilter>()->sharedMesh = Content::Box("Lowlands", piece.extent, grass);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
  }
}

void ScatterPickups(Scene& scene, const ItemDatabase& db, Vector3 spawn, Terrain* terrain) {
  struct Loose {
    const char* item;
    Vector3 offset;
    int amount;
  };
  const Loose loose[] = {{"Axe", {0, 0, 2.5f}, 1},    {"Pickaxe", {-1.5f, 0, 3.5f}, 1}, {"Apple", {2.5f, 0, 5}, 3},
                         {"Water Bottle", {-2.5f, 0, 5}, 1}, {"Stone", {0.5f, 0, 6}, 4},   {"Wood", {-0.5f, 0, 6.5f}, 5},
                         // By the camp's lantern: the first night comes with a light.
                         {"Torch", {1.2f, 0, 1.2f}, 1}};
  for (const Loose& l : loose) {
    ItemDataPtr data = db.FindItem(l.item);
    if (!data || !data->WorldObject()) {
      Log::Warning(std::string("The world has no '") + l.item + "' to place.");
      continue;
    }
    Vector3 at = spawn + l.offset;
    at.y = terrain->SampleHeight(at) + terrain->transform()->position().y + 0.15f;
    GameObject* go = scene.Instantiate(*data->WorldObject(), at);
    if (auto* pickup = go->GetComponent<ItemPickup>()) pickup->ItemToAdd = SavableItem::Create(data, l.amount);
  }
}

}  // namespace

void BuildGameplayScene(Scene& scene) {
  Content::World world = Content::BuildWorld(scene);
  world.terrainObject->AddComponent<TerrainCollider>()->SetTerrainData(Content::HeightsOf(*world.data));
  BoundTheWorld(scene, world);

  // Trees and grass are the foliage's, from the world's foliage file.
  world.data->SetTreeInstances({});
  // Every item looks the same lying in the world, in the hand and on its icon.
  std::vector<std::string> itemErrors;
  std::shared_ptr<ItemDatabase> items = ItemDatabase::LoadDefault(itemErrors);
  if (items) {
    Content::BindPickupTemplates(*items);
    Content::AssignItemIcons(*items);
    Content::BindItemSounds(*items);
  }

  // The controller lives on the terrain's object, where its tree helpers find the terrain.
  GameObject* controller = world.terrainObject;
  auto* gc = controller->AddComponent<GameController>();
  gc->m_ItemDatabase = items;
  gc->m_SurfaceDatabase = LoadSurfaces(world);
  controller->AddComponent<AudioUtils>();

  for (GameObject* rock : world.rocks) {
    if (!rock->GetComponent<Collider>()) GameplaySurvival::ShapeRock(*rock);
    auto* stone = rock->AddComponent<MineableStone>();
    stone->m_RequiredToolPurpose = ToolPurpose::BreakRocks;
    stone->m_Loot = {LootItem{"Stone", 1, 1, 3}};
  }

  AddInputManager(scene);
  PlayerSettings settings;
  // Feet on the ground: a drop at the start would already hurt.
  settings.position = world.spawnPoint;
  settings.position.y = world.terrain->SampleHeight(world.spawnPoint) + world.terrain->transform()->position().y + 0.02f;
  const Vector3 start = settings.position;
  settings.position = GameplaySurvival::StartPosition(settings.position, *world.terrain);
  PlayerParts player = BuildPlayer(scene, settings);
  GameplayForest::Build(scene, world, player);
  BuildPlayerParts(player);
  GameplaySurvival::TuneMeleeReach(BuildEquipmentRig(player.hub, player.camera, Content::BuildHeldModel));
  Interface ui = BuildInterface(scene, player);
  GameplaySurvival::WireSaving(scene, player);
  BuildDeathAndRevive(scene, player, ui.canvas, start);
  BuildWorldClock(scene, world, player);
  BuildCraftingAndStations(scene, ui.screen, world.terrain, world.spawnPoint);
  BuildBuilding(scene, player, ui.canvas);
  std::string notice = Prefs::DamageNotice();
  if (!items)
    notice += (notice.empty() ? "" : "\n") + std::string("The inventory is disabled: the item database could not be loaded.\n") +
              (itemErrors.empty() ? std::string() : Paths::Abbreviated(itemErrors.front()));
  if (!notice.empty()) ShowDataError(scene, notice);
  if (items) ScatterPickups(scene, *items, world.spawnPoint, world.terrain);
  GameplaySurvival::RememberGroundPiles(scene);
  BuildEconomy(scene);
  BuildCreatures(scene, world.terrain, world.spawnPoint);
  BuildLevels(scene, {player.root, world.terrain, world.spawnPoint, items.get(), GameplaySurvival::HasSavedGame()});
  BuildShellForGameplay(scene);
}

void BuildWorldEdgeScene(Scene& scene) {
  BuildGameplayScene(scene);
  auto* terrain = scene.FindObjectOfType<Terrain>();
  GameObject* player = scene.FindWithTag("Player");
  if (!terrain || !player) return;
  const Vector3 origin = terrain->transform()->position();
  Vector3 at{origin.x + terrain->terrainData->size().x * 0.5f, 0, origin.z + kWorldEdgeStartInside};
  at.y = terrain->SampleHeight(at) + origin.y + 0.02f;
  const Quaternion out = Quaternion::Euler(0, 180, 0);
  player->transform()->SetPositionAndRotation(at, out);
  // The level that becomes active sets the player on its own spawn: every level's is moved here.
  for (LevelModel_Handler* level : scene.FindObjectsOfType<LevelModel_Handler>(true))
    if (Transform* spawn = level->spawnPos.get()) spawn->SetPositionAndRotation(at, out);
}

}  // namespace Thornvale
