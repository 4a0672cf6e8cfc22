#include "game/content/sleeping_places.h"

#include "game/content/meshes.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "player/sleeping_bag.h"

namespace Thornvale::Content {
namespace {

std::shared_ptr<Material> Lit() {
  static auto material = Material::Create("Thornvale/Lit", "Sleeping Places");
  return material;
}

void Show(GameObject& root, std::shared_ptr<Mesh> mesh) {
  root.AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  root.AddComponent<MeshRenderer>()->SetSharedMaterial(Lit());
}

}  // namespace

// Lying along +Z: a padded green bag with its top folded back, and a pale pillow at the head.
TemplateRef SleepingBagTemplate() {
  return MakeTemplate("Sleeping Bag", [](GameObject& root) {
    auto mesh = Box("Sleeping Bag", {0.8f, 0.12f, 2.0f}, {0.22f, 0.40f, 0.24f}, {0, 0.06f, 0});
    Merge(*mesh, *Box("Fold", {0.82f, 0.05f, 0.45f}, {0.62f, 0.20f, 0.16f}), {0, 0.145f, 0.55f});
    for (int seam = -3; seam <= 3; ++seam)
      Merge(*mesh, *Box("Seam", {0.81f, 0.125f, 0.03f}, {0.15f, 0.30f, 0.17f}), {0, 0.061f, seam * 0.22f - 0.2f});
    Merge(*mesh, *Box("Pillow", {0.55f, 0.12f, 0.32f}, {0.86f, 0.84f, 0.76f}), {0, 0.18f, 0.78f});
    Show(root, mesh);
    auto* collider = root.AddComponent<BoxCollider>();
    collider->SetSize({0.8f, 0.3f, 2.0f});
    collider->SetCenter({0, 0.15f, 0});
    auto* bag = root.AddComponent<SleepingBag>();
    bag->m_SpawnPosOffset = {1.0f, 0.3f, 0};
    bag->m_SleepPosOffset = {0, 0.15f, 0.2f};
    bag->m_SleepRotOffset = {-80, 0, 0};
  });
}

// A plank frame on four legs with a mattress, a blanket and a pillow.
TemplateRef BedTemplate() {
  return MakeTemplate("Bed", [](GameObject& root) {
    const Color wood{0.45f, 0.30f, 0.17f}, dark{0.33f, 0.21f, 0.11f};
    auto mesh = Box("Bed Frame", {1.1f, 0.12f, 2.1f}, wood, {0, 0.36f, 0});
    for (float x : {-0.5f, 0.5f})
      for (float z : {-0.98f, 0.98f}) Merge(*mesh, *Box("Leg", {0.1f, 0.36f, 0.1f}, dark), {x, 0.18f, z});
    Merge(*mesh, *Box("Headboard", {1.1f, 0.55f, 0.08f}, dark), {0, 0.62f, 1.03f});
    Merge(*mesh, *Box("Mattress", {1.0f, 0.16f, 2.0f}, {0.88f, 0.86f, 0.80f}), {0, 0.5f, 0});
    Merge(*mesh, *Box("Blanket", {1.04f, 0.05f, 1.3f}, {0.55f, 0.16f, 0.15f}), {0, 0.6f, -0.33f});
    Merge(*mesh, *Box("Pillow", {0.6f, 0.12f, 0.32f}, {0.95f, 0.95f, 0.92f}), {0, 0.64f, 0.8f});
    Show(root, mesh);
    auto* collider = root.AddComponent<BoxCollider>();
    collider->SetSize({1.1f, 0.7f, 2.1f});
    collider->SetCenter({0, 0.35f, 0});
    auto* bed = root.AddComponent<SleepingBag>();
    bed->m_SpawnPosOffset = {1.2f, 0.3f, 0};
    bed->m_SleepPosOffset = {0, 0.6f, 0.2f};
    bed->m_SleepRotOffset = {-80, 0, 0};
  });
}

}  // namespace Thornvale::Content
