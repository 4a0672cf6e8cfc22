#include "player/equipment/equipment_builder.h"

#include "core/player_event_handler.h"
#include "inventory/durability_bar.h"
#include "inventory/hotbar.h"
#include "inventory/inventory_screen.h"
#include "inventory/item_container.h"
#include "inventory/item_details_panel.h"
#include "inventory/window.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/interaction/crosshair_manager.h"
#include "player/equipment/fp_bow.h"
#include "player/equipment/fp_hitscan.h"
#include "player/equipment/fp_manager.h"
#include "player/equipment/fp_melee_animator.h"
#include "player/equipment/fp_spear.h"
#include "player/equipment/fp_tool.h"
#include "player/equipment/fp_torch.h"
#include "player/vitals/item_consumer.h"
#include "player/equipment/shafted_projectile.h"

namespace Thornvale {

namespace {

constexpr Color kPanel{0.08f, 0.09f, 0.1f, 0.85f};

template <class T>
T* Held(Transform* rig, const char* itemName) {
  GameObject* go = rig->scene()->CreateGameObject(itemName, rig);
  go->transform()->SetLocalPosition({0.25f, -0.25f, 0.45f});
  T* object = go->AddComponent<T>();
  object->m_ObjectName = itemName;
  return object;
}

// A swinging weapon: its animator raises the swing's "Woosh" and "Hit".
template <class T>
T* Swinging(Transform* rig, const char* itemName, float damage) {
  T* melee = Held<T>(rig, itemName);
  melee->m_DamagePerHit = damage;
  melee->m_AudioSource = melee->gameObject()->template AddComponent<AudioSource>();
  melee->m_EventHandler = melee->gameObject()->template AddComponent<FPMeleeEventHandler>();
  melee->gameObject()->template AddComponent<Animator>();
  melee->gameObject()->template AddComponent<FPMeleeAnimator>();
  return melee;
}

FPTool* Tool(Transform* rig, const char* itemName, ToolPurpose purpose, float damage, float efficiency) {
  FPTool* tool = Swinging<FPTool>(rig, itemName, damage);
  tool->m_ToolPurposes = {purpose};
  tool->m_Efficiency = efficiency;
  tool->m_SoundType = purpose == ToolPurpose::CutWood ? SoundType::Chop : SoundType::Hit;
  return tool;
}

TemplateRef Shaft(const char* name, SoundType penetration, float maxDamage) {
  return MakeTemplate(name, [penetration, maxDamage](GameObject& root) {
    root.AddComponent<BoxCollider>()->SetSize({0.04f, 0.04f, 0.8f});
    root.AddComponent<Rigidbody>()->SetMass(0.2f);
    root.AddComponent<AudioSource>()->SetSpatialBlend(1);
    auto* projectile = root.AddComponent<ShaftedProjectile>();
    projectile->m_PenetrationType = penetration;
    projectile->m_MaxDamage = maxDamage;
  });
}

GameObject* Child(Transform* parent, const char* name) { return parent->scene()->CreateGameObject(name, parent); }


Text* Label(Transform* parent, const char* name, Vector2 position, Vector2 size, float fontSize) {
  GameObject* go = Child(parent, name);
  RectTransform::Place(go, {0, 1}, {0, 1}, position, size);
  Text* text = go->AddComponent<Text>();
  text->fontSize = fontSize;
  return text;
}

Button* PanelButton(Transform* parent, const char* label, float x) {
  GameObject* go = Child(parent, label);
  RectTransform::Place(go, {1, 0}, {1, 0}, {x, 12}, {130, 40});
  Image* background = go->AddComponent<Image>();
  Button* button = go->AddComponent<Button>();
  // The button tints its background by state; the default tints are near white, under which
  // the white label vanished when the pointer was over the button.
  const Color base{0.25f, 0.27f, 0.3f, 1};
  background->color = base;
  button->targetGraphic = background;
  button->colors.normalColor = button->colors.disabledColor = base;
  button->colors.highlightedColor = button->colors.selectedColor = Color{0.36f, 0.38f, 0.42f, 1};
  button->colors.pressedColor = Color{0.18f, 0.19f, 0.22f, 1};
  GameObject* textGo = Child(go->transform(), "Text");
  RectTransform::Of(textGo)->StretchToParent();
  Text* text = textGo->AddComponent<Text>();
  text->SetText(label);
  text->alignment = TextAnchor::MiddleCenter;
  text->fontSize = 18;
  return button;
}

void SetLayerRecursively(GameObject& go, int layer) {
  go.SetLayer(layer);
  for (Transform* child : go.transform()->children()) SetLayerRecursively(*child->gameObject(), layer);
}

// Everything under the rig moves to the first-person layer; the world camera stops drawing that
// layer and a camera of its own draws it after the world, on a cleared depth, so what is held
// never sinks into a wall or the ground in front of the player.
Camera* BuildFirstPersonCamera(Camera& worldCamera, Transform* rig) {
  SetLayerRecursively(*rig->gameObject(), LayerMask::FirstPerson);
  worldCamera.cullingMask &= ~static_cast<int>(LayerMask::Of(LayerMask::FirstPerson).value);
  GameObject* go = Child(worldCamera.transform(), "FP Camera");
  auto* camera = go->AddComponent<Camera>();
  camera->fieldOfView = worldCamera.fieldOfView;
  camera->nearClipPlane = 0.01f;
  camera->farClipPlane = 10;
  camera->depth = worldCamera.depth + 1;
  camera->clearFlags = CameraClearFlags::Depth;
  camera->cullingMask = static_cast<int>(LayerMask::Of(LayerMask::FirstPerson).value);
  return camera;
}

}  // namespace

EquipmentRig BuildEquipmentRig(PlayerEventHandler* player, Camera* worldCamera, const HeldModelBuilder& models) {
  EquipmentRig rig;
  Scene* scene = player->scene();
  scene->BeginBuild();
  Transform* root = Child(worldCamera ? worldCamera->transform() : player->transform(), "FP Rig")->transform();

  rig.objects.push_back(Tool(root, "Axe", ToolPurpose::CutWood, 15, 0.5f));
  rig.objects.push_back(Tool(root, "Iron Axe", ToolPurpose::CutWood, 25, 1));
  rig.objects.push_back(Tool(root, "Pickaxe", ToolPurpose::BreakRocks, 15, 0.5f));
  rig.objects.push_back(Tool(root, "Iron Pickaxe", ToolPurpose::BreakRocks, 25, 1));
  rig.objects.push_back(Swinging<FPMelee>(root, "Hammer", 10));
  rig.objects.push_back(Swinging<FPMelee>(root, "Bone Club", 20));
  rig.objects.push_back(Swinging<FPMelee>(root, "Stone Knife", 12));
  rig.objects.push_back(Swinging<FPMelee>(root, "Machete", 25));

  FPSpear* spear = Held<FPSpear>(root, "Wooden Spear");
  // Damage falls with the speed lost in flight; at 100 a throw that had slowed by a hair left a
  // raider (100 health) standing on a sliver. A little over lets a close throw kill, as it looks.
  spear->m_SpearPrefab = Shaft("Thrown Spear", SoundType::SpearPenetration, 105.f);
  spear->m_AudioSource = spear->gameObject()->AddComponent<AudioSource>();
  // A plain click does nothing with a spear or a bow: the HUD says they are aimed first.
  spear->m_AimHint = kSpearHint;
  spear->m_AimHintKey = kSpearHintKey;
  rig.objects.push_back(spear);

  FPBow* bow = Held<FPBow>(root, "New_Bow");
  bow->m_ArrowPrefab = Shaft("Arrow", SoundType::ArrowPenetration, 100.f);
  bow->m_AudioSource = bow->gameObject()->AddComponent<AudioSource>();
  bow->m_AimHint = kBowHint;
  bow->m_AimHintKey = kBowHintKey;
  rig.objects.push_back(bow);

  for (const char* gun : {"Pistol", "Shotgun"}) {
    FPHitscan* firearm = Held<FPHitscan>(root, gun);
    firearm->m_AudioSource = firearm->gameObject()->AddComponent<AudioSource>();
    if (std::string_view(gun) == "Shotgun") {
      firearm->m_RayCount = 8;
      firearm->m_NormalSpread = firearm->m_AimSpread = 4;
      firearm->m_FireDuration = 0.9f;
      firearm->m_MaxDistance = 40;
    }
    rig.objects.push_back(firearm);
  }

  FPTorch* torch = Held<FPTorch>(root, "Torch");
  torch->m_Light = torch->gameObject()->AddComponent<Light>();
  torch->m_Light->color = Color{1, 0.62f, 0.3f, 1};
  GameObject* flame = Child(torch->transform(), "Flame");
  flame->transform()->SetLocalPosition({0, 0.25f, 0});
  torch->m_MainSystem = flame->AddComponent<ParticleSystem>();
  torch->m_MainSystem->playOnAwake = false;
  torch->m_MainSystem->startColor = Color{1, 0.6f, 0.2f, 1};
  torch->m_MainSystem->endColor = Color{0.8f, 0.2f, 0.05f, 0};
  torch->m_MainSystem->startSpeed = 0.6f;
  torch->m_MainSystem->startSize = 0.08f;
  torch->m_MainSystem->rateOverTime = 30;
  torch->m_AudioSource = torch->gameObject()->AddComponent<AudioSource>();
  torch->m_AudioSource->SetLoop(true);
  torch->m_AudioSource->SetVolume(0);
  rig.objects.push_back(torch);

  if (models)
    for (FPObject* object : rig.objects) models(*object->gameObject(), object->m_ObjectName);
  if (worldCamera) {
    for (FPObject* object : rig.objects) {
      // What is held keeps the view angle it was shaped for, the world's normal one.
      object->m_TargetFOV = static_cast<int>(worldCamera->fieldOfView + 0.5f);
    }
    rig.fpCamera = BuildFirstPersonCamera(*worldCamera, root);
  }

  rig.manager = player->gameObject()->AddComponent<FPManager>();
  rig.manager->m_WorldCamera = worldCamera;
  rig.manager->m_FPCamera = rig.fpCamera;
  // One normal field of view: the one the scene gave the world camera. Aiming returns to it.
  if (worldCamera) rig.manager->m_NormalFOV = worldCamera->fieldOfView;
  if (!player->GetComponent<ItemConsumer>()) player->gameObject()->AddComponent<ItemConsumer>();
  scene->EndBuild();
  return rig;
}

InteractionHud BuildInteractionHud(Transform* canvas, const InventoryScreen& screen) {
  InteractionHud hud;
  Scene* scene = canvas->scene();
  scene->BeginBuild();
  if (screen.hotbar) {
    hud.hotbar = screen.hotbar->gameObject()->AddComponent<Hotbar>();
    hud.hotbar->m_SelectedSlotScale = 1.1f;
    // A bright outline round the selected slot; its item stays in view.
    hud.hotbar->m_FrameSprite = Hotbar::DefaultFrameSprite();
    // Always on screen, so it grows with the player's UI scale (about its bottom middle).
    RectTransform::Of(screen.hotbar->gameObject())->SetLocalScale(Canvas::uiScale());
  }

  // The details panel, under the inventory grid while the inventory is open.
  Transform* window = screen.window ? screen.window->transform() : canvas;
  GameObject* panel = Child(window, "Item Details");
  RectTransform::Place(panel, {0.5f, 0.5f}, {0.5f, 1}, {0, -170}, {620, 150});
  panel->AddComponent<Image>()->color = kPanel;
  // The panel shows only while a stack is inspected, not as an empty frame.
  auto* panelWindow = panel->AddComponent<Window>();
  panelWindow->m_OpenTrigger = Window::OpenTrigger::Manual;
  ItemInspector* inspector = hud.inspector = panel->AddComponent<ItemInspector>();
  inspector->m_Window = panelWindow;
  GameObject* iconGo = Child(panel->transform(), "Icon");
  RectTransform::Place(iconGo, {0, 1}, {0, 1}, {12, -12}, {80, 80});
  inspector->m_Icon = iconGo->AddComponent<Image>();
  inspector->m_Icon->preserveAspect = true;
  inspector->m_ItemName = Label(panel->transform(), "Name", {104, -10}, {500, 28}, 22);
  inspector->m_MainDescription = Label(panel->transform(), "Description", {104, -40}, {500, 24}, 16);
  inspector->m_SecondaryDescription = Label(panel->transform(), "Details", {104, -64}, {500, 24}, 16);
  inspector->m_Magazine = Label(panel->transform(), "Magazine", {104, -88}, {240, 24}, 16);
  GameObject* barGo = Child(panel->transform(), "Durability");
  RectTransform::Place(barGo, {0, 1}, {0, 1}, {12, -98}, {80, 6});
  inspector->m_DurabilityBar = barGo->AddComponent<DurabilityBar>();
  Image* fill = barGo->AddComponent<Image>();
  fill->type = ImageType::Filled;
  fill->color = Color{0.35f, 0.85f, 0.35f, 1};
  inspector->m_DurabilityBar->m_Bar = fill;
  inspector->m_DropButton = PanelButton(panel->transform(), "Drop", -12);
  inspector->m_ConsumeButton = PanelButton(panel->transform(), "Consume", -152);
  inspector->m_DismantleButton = PanelButton(panel->transform(), "Dismantle", -292);
  inspector->m_InspectableContainers = {screen.inventory, screen.hotbar};
  for (ItemContainer* c : screen.equipment) inspector->m_InspectableContainers.push_back(c);
  inspector->m_InventoryContainer = screen.inventory;

  // Centre of the screen: a dot, and the prompt under it.
  GameObject* centre = Child(canvas, "Crosshair");
  RectTransform::Place(centre, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  CrosshairManager* crosshair = hud.crosshair = centre->AddComponent<CrosshairManager>();
  GameObject* dot = Child(centre->transform(), "Dot");
  RectTransform::Place(dot, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {6, 6});
  Image* dotImage = dot->AddComponent<Image>();
  dotImage->raycastTarget = false;
  crosshair->m_DefaultCrosshair.m_Type = CrosshairType::Simple;
  crosshair->m_DefaultCrosshair.m_Image = dotImage;
  GameObject* prompt = Child(centre->transform(), "Prompt");
  RectTransform::Place(prompt, {0.5f, 0.5f}, {0.5f, 1}, {0, -40}, {600, 32});
  Text* promptText = prompt->AddComponent<Text>();
  promptText->alignment = TextAnchor::UpperCenter;
  promptText->fontSize = 22;
  crosshair->m_GrabMessage.m_Root = prompt;
  crosshair->m_GrabMessage.m_Text = promptText;
  scene->EndBuild();
  return hud;
}

}  // namespace Thornvale
