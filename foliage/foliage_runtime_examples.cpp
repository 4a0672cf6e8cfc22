/*
 * Shows the foliage runtime being changed in play through a painter: a panel edits each type's
 * draw distance and shadow casting, and two click-driven components add or remove a tree where a
 * ray lands. The panel builds its controls once in Start and afterwards works through their
 * listeners alone. The other two draw a centre mark in Start, then cast along their own
 * transform's forward on a click, so the mark shows the aim when they sit on the viewing camera.
 */
#include "foliage/foliage_runtime_examples.h"

#include <cmath>
#include <limits>
#include <string>

#include "foliage/foliage_colliders.h"
#include "foliage/foliage_log.h"
#include "platform/input/input.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace Thornvale {

namespace {

Transform* OverlayCanvas(Component& owner) {
  GameObject* go = owner.scene()->CreateGameObject("Foliage Example Canvas");
  go->AddComponent<Canvas>();
  return go->transform();
}

// Canvas units from the top left corner.
GameObject* At(Transform* parent, const std::string& name, Vector2 topLeft, Vector2 size) {
  GameObject* go = parent->scene()->CreateGameObject(name, parent);
  // The anchor is the parent's top left corner and y grows upwards there, so a top left of (20,
  // 80) is placed at (20, -80).
  RectTransform::Place(go, {0, 1}, {0, 1}, {topLeft.x, -topLeft.y}, size);
  return go;
}

void CentreMark(Component& owner) {
  GameObject* go = owner.scene()->CreateGameObject("Mark", OverlayCanvas(owner));
  RectTransform::Place(go, {0.5f, 0.5f}, {0.5f, 0.5f}, {-5, -5}, {50, 50});
  auto* text = go->AddComponent<Text>();
  text->SetText("o");
  text->alignment = TextAnchor::MiddleCenter;
}

}  // namespace

void FoliageSettingsPanelExample::Start() {
  if (!m_Painter) {
    FoliageLog::e(kNoPainter);
    return;
  }
  Transform* canvas = OverlayCanvas(*this);
  const std::vector<FoliageTypeRuntime> types = m_Painter->GetRuntime().GetFoliageTypes();
  for (size_t i = 0; i < types.size(); ++i) {
    const FoliageTypeRuntime& type = types[i];
    // Eight types to a column, columns 220 units apart: type 9 lands at x = 240, y = 80.
    const float x = 20 + 220.f * static_cast<float>(i / 8), y = 80.f * static_cast<float>(i % 8);
    At(canvas, "Name", {x, y}, {200, 20})->AddComponent<Text>()->SetText("Name: " + type.m_Name);
    auto* slider = At(canvas, "Distance", {x, y + 20}, {100, 20})->AddComponent<Slider>();
    slider->SetRange(0, type.m_IsGrassType ? 500.f : 1000.f);
    slider->SetValueWithoutNotify(m_Painter->GetFoliageTypeMaxDistanceRuntime(type.m_Hash));
    auto* toggle = At(canvas, "Shadow", {x, y + 40}, {100, 20})->AddComponent<Toggle>();
    toggle->SetIsOnWithoutNotify(m_Painter->GetFoliageTypeCastShadowRuntime(type.m_Hash));
    At(canvas, "Shadow Label", {x + 24, y + 40}, {80, 20})->AddComponent<Text>()->SetText("Shadow");
    Ref<FoliagePainter> painter = m_Painter;
    const std::int32_t hash = type.m_Hash;
    // Shared by every copy of the listener, and starts at the slider's own value so that only a
    // real change reaches the runtime.
    auto last = std::make_shared<float>(slider->value());
    slider->onValueChanged.AddListener([painter, hash, last](float v) {
      if (!painter || std::fabs(v - *last) <= std::numeric_limits<float>::denorm_min()) return;
      *last = v;
      painter->GetRuntime().SetFoliageTypeMaxDistance(hash, v);
    });
    // Holds the painter and hash by value, since the loop's locals are gone when the toggle fires.
    toggle->onValueChanged.AddListener([painter, hash](bool on) {
      if (painter) painter->GetRuntime().SetFoliageTypeCastShadow(hash, on);
    });
  }
}

void FoliageTreeAdderExample::Start() { CentreMark(*this); }

void FoliageTreeAdderExample::Update() {
  if (Input::GetMouseButtonDown(0)) AddAhead();
}

// Returns the new instance's id, or an empty Guid when there is no painter, no tree type or no hit
// within 100 units.
Guid FoliageTreeAdderExample::AddAhead() {
  if (!m_Painter) return {};
  const std::vector<FoliageTypeRuntime> types = m_Painter->GetRuntime().GetFoliageTypes();
  // Points into the local list, which must outlive it. The loop doesn't stop at a match, so the
  // last type that isn't grass wins.
  const FoliageTypeRuntime* tree = nullptr;
  for (const FoliageTypeRuntime& t : types)
    if (!t.m_IsGrassType) tree = &t;
  if (!tree) {
    FoliageLog::e(kNoTreeType);
    return {};
  }
  RaycastHit hit;
  if (!Physics::Raycast(transform()->position(), transform()->forward(), hit, 100, LayerMask::kAllLayers)) return {};
  FoliageInstance instance;
  instance.m_Position = hit.point;
  // Turned about the vertical axis only, so the tree stands upright on a slope too.
  instance.m_Rotation = Quaternion::Euler(0, static_cast<float>(Random::Shared().Range(0, 360)), 0);
  instance.m_Scale = Vector3::one();
  return m_Painter->GetRuntime().AddFoliageInstance(tree->m_Hash, instance);
}

void FoliageTreeRemoverExample::Start() { CentreMark(*this); }

void FoliageTreeRemoverExample::Update() {
  if (Input::GetMouseButtonDown(0)) RemoveAhead();
}

bool FoliageTreeRemoverExample::RemoveAhead() {
  if (!m_Painter) return false;
  RaycastHit hit;
  if (!Physics::Raycast(transform()->position(), transform()->forward(), hit, 1000, LayerMask::GetMask({"Default"})))
    return false;
  // The data may sit on a parent of the collider hit. A hit without it isn't foliage, and nothing
  // is removed.
  auto* data = hit.collider->gameObject()->GetComponentInParent<FoliageColliderData>();
  if (!data) return false;
  m_Painter->GetRuntime().RemoveFoliageInstance(data->m_FoliageType, data->m_FoliageInstance.m_UniqueId,
                                                data->m_FoliageInstance.m_Position);
  return true;
}

}  // namespace Thornvale
