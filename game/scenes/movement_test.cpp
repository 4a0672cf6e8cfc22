#include "game/scenes/movement_test.h"

#include <memory>
#include <string>

#include "core/game_controller.h"
#include "game/content/meshes.h"
#include "game/content/world_content.h"
#include "game/scenes/player_template.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/transform.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_input_feed.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/canvas.h"
#include "player/movement/cc_driven_controller.h"
#include "player/vitals/hud_builder.h"
#include "player/vitals/player_vitals.h"
#include "player/movement/world_bounds.h"

namespace Thornvale {

namespace {

using namespace MovementTestLayout;

struct Yard {
  Scene& scene;
  std::shared_ptr<Material> lit = Material::Create("Thornvale/Lit", "Movement Yard");

  // A solid box that is drawn: `position` is its centre.
  GameObject* Block(const std::string& name, Vector3 position, Vector3 size, Color color, Quaternion rotation = {}) {
    GameObject* go = scene.CreateGameObject(name);
    go->transform()->SetPositionAndRotation(position, rotation);
    go->AddComponent<BoxCollider>()->SetSize(size);
    Show(*go, Content::Box(name, size, color));
    return go;
  }
  void Show(GameObject& go, std::shared_ptr<Mesh> mesh) {
    go.AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    go.AddComponent<MeshRenderer>()->SetSharedMaterial(lit);
  }
};

void BuildLight() {
  RenderSettings::Reset();
  RenderSettings::skybox = Content::SkyMaterial();
  // Haze like the world's, so the meadow around the yard fades into the sky's horizon.
  RenderSettings::fog = true;
  RenderSettings::fogMode = FogMode::ExponentialSquared;
  RenderSettings::fogDensity = 0.0045f;
  RenderSettings::fogColor = {0.68f, 0.77f, 0.88f, 1};
  RenderSettings::ambientLight = {0.45f, 0.47f, 0.52f, 1};
}

// Two rails and a rung every 30 cm, against a face at `faceZ` (facing -z) of a block `height`
// high; the trigger in front of it is what the player climbs in. Its forward points the way a
// climber faces: into the block.
void BuildLadder(Yard& yard, float x, float faceZ, float height) {
  const float top = height + 0.8f;
  GameObject* ladder = yard.scene.CreateGameObject("Ladder");
  ladder->SetTag(CCDrivenController::kLadderTag);
  ladder->SetLayer(LayerMask::IgnoreRaycast);
  ladder->transform()->SetPosition({x, top * 0.5f, faceZ - 0.45f});
  auto* volume = ladder->AddComponent<BoxCollider>();
  volume->SetSize({1.2f, top, 0.9f});
  volume->SetTrigger(true);

  const Color wood{0.55f, 0.36f, 0.18f};
  auto mesh = Content::Box("Ladder Rail", {0.08f, top, 0.08f}, wood, {-0.4f, 0, 0.35f});
  Content::Merge(*mesh, *Content::Box("Ladder Rail", {0.08f, top, 0.08f}, wood, {0.4f, 0, 0.35f}));
  for (float y = 0.3f; y < top - 0.1f; y += 0.3f)
    Content::Merge(*mesh, *Content::Box("Ladder Rung", {0.8f, 0.05f, 0.05f}, wood, {0, y - top * 0.5f, 0.35f}));
  yard.Show(*ladder, mesh);
}

// The player's vitals, so falls hurt here as in the game, and the HUD that shows them.
void BuildVitals(Scene& scene, PlayerParts& player) {
  auto* vitals = player.root->AddComponent<PlayerVitals>();
  vitals->m_AudioSource = player.root->AddComponent<AudioSource>();
  SetPlayerFallDamage(*vitals);
  GameObject* canvas = scene.CreateGameObject("Canvas");
  canvas->AddComponent<Canvas>();
  BuildPlayerHud(canvas->transform(), player.hub);
}

// A roof on four posts whose underside is too low to stand under: only a crouching player fits.
void BuildLowCeiling(Yard& yard) {
  const Vector3 centre{5.5f, 0, 5};
  const float thickness = 0.2f;
  const Color stone{0.55f, 0.55f, 0.58f};
  yard.Block("Low Ceiling", centre + Vector3{0, kCeilingUnderside + thickness * 0.5f, 0}, {3, thickness, 4}, stone);
  for (float x : {-1.35f, 1.35f})
    for (float z : {-1.85f, 1.85f})
      yard.Block("Ceiling Post", centre + Vector3{x, kCeilingUnderside * 0.5f, z}, {0.3f, kCeilingUnderside, 0.3f},
                 stone);
}

void BuildCrate(Yard& yard) {
  GameObject* crate = yard.Block("Crate", {2.5f, 0.4f, 4}, {0.8f, 0.8f, 0.8f}, {0.62f, 0.45f, 0.24f});
  auto* body = crate->AddComponent<Rigidbody>();
  body->SetMass(15);
}

}  // namespace

void BuildMovementTestScene(Scene& scene) {
  BuildLight();
  Yard yard{scene};

  GameObject* sun = scene.CreateGameObject("Sun");
  auto* light = sun->AddComponent<Light>();
  light->type = LightType::Directional;
  light->color = {1.0f, 0.96f, 0.88f};
  light->intensity = 1.1f;
  light->shadows = LightShadows::Soft;
  sun->transform()->SetEulerAngles({50, -30, 0});
  RenderSettings::sun = light;

  scene.CreateGameObject("GameController")->AddComponent<GameController>();
  AddInputManager(scene);
  // The legend's "Quit!" button is clicked through it once the cursor is unlocked.
  GameObject* events = scene.CreateGameObject("EventSystem");
  events->AddComponent<EventSystem>();
  events->AddComponent<UIInputFeed>();

  yard.Block("Ground", {0, -0.5f, 6}, {40, 1, 40}, {0.30f, 0.50f, 0.22f});
  // A meadow to the horizon around it, to look at only: past the ground's edge the sky's dark
  // underside would show as a band.
  GameObject* meadow = scene.CreateGameObject("Meadow");
  meadow->transform()->SetPosition({0, -0.55f, 6});
  yard.Show(*meadow, Content::Box("Meadow", {1200, 1, 1200}, {0.36f, 0.52f, 0.26f}));
  // The ground's sides are the yard's edge.
  auto* bounds = scene.CreateGameObject("Yard Bounds")->AddComponent<WorldBounds>();
  bounds->m_Area = Bounds({0, 10, 6}, {40, 60, 40});
  bounds->m_FloorHeight = -20;

  // The slope rises away from the player, to the left; its top edge meets the ground's far side.
  const float slopeLength = 10;
  Quaternion tilt = Quaternion::Euler(-kSlopeAngle, 0, 0);
  Vector3 along = tilt * Vector3::forward();
  yard.Block("Slope", Vector3{-7, 0, 3} + along * (slopeLength * 0.5f) + tilt * Vector3{0, -0.1f, 0},
             {4, 0.2f, slopeLength}, {0.60f, 0.48f, 0.30f}, tilt);

  const float ledgeDepth = 6;
  yard.Block("Ledge", {0, kLedgeHeight * 0.5f, kLedgeFaceZ + ledgeDepth * 0.5f}, {8, kLedgeHeight, ledgeDepth},
             {0.48f, 0.44f, 0.40f});
  BuildLadder(yard, 0, kLedgeFaceZ, kLedgeHeight);
  yard.Block("Tower", {kTowerX, kTowerHeight * 0.5f, kTowerFaceZ + 1.5f}, {3, kTowerHeight, 3}, {0.52f, 0.47f, 0.42f});
  BuildLadder(yard, kTowerX, kTowerFaceZ, kTowerHeight);
  BuildLowCeiling(yard);
  BuildCrate(yard);

  PlayerSettings player;
  player.position = kPlayerStart;
  player.showControls = true;
  PlayerParts parts = BuildPlayer(scene, player);
  BuildVitals(scene, parts);
}

void RegisterMovementTestScene() { SceneManager::Register({"movement-test", -1, BuildMovementTestScene}); }

}  // namespace Thornvale
