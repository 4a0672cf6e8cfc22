#include "building/piece_look.h"

#include <map>
#include <memory>
#include <vector>

#include "building/building_piece.h"
#include "platform/physics/layers.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace Thornvale {

namespace {

// What a template showed and authored, read from one copy of it.
struct LookRecipe {
  struct Part {
    std::string name;
    Vector3 position, scale;
    Quaternion rotation;
    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
  };
  bool authored = false;  // the template has a piece of its own
  PieceAuthoring values;
  std::vector<Part> parts;
};

// By template; a template that is gone drops out when the next one is read (its key can never
// match another: the handle keeps the old one's identity).
using Recipes = std::map<std::weak_ptr<const Template>, LookRecipe, std::owner_less<>>;
Recipes& AllRecipes() {
  static Recipes recipes;
  return recipes;
}

const LookRecipe& Read(Scene& scene, const TemplateRef& tmpl) {
  Recipes& recipes = AllRecipes();
  if (auto it = recipes.find(tmpl); it != recipes.end()) return it->second;
  std::erase_if(recipes, [](const auto& entry) { return entry.first.expired(); });
  LookRecipe recipe;
  scene.BeginBuild();
  // Asleep until EndBuild, and removed before then: its components never wake.
  GameObject* full = scene.CreateGameObject("Reading " + tmpl->name());
  tmpl->Build(*full);
  if (const BuildingPiece* authored = full->GetComponent<BuildingPiece>()) {
    recipe.authored = true;
    recipe.values = *authored;
  }
  // The recipe holds no handle on its own template: that would keep it from ever going.
  recipe.values.m_Template.reset();
  for (MeshRenderer* r : full->GetComponentsInChildren<MeshRenderer>(true)) {
    auto* filter = r->GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh) continue;
    recipe.parts.push_back({r->gameObject()->name(), r->transform()->position(), r->transform()->lossyScale(),
                            r->transform()->rotation(), filter->sharedMesh, r->sharedMaterials()});
  }
  scene.DestroyImmediate(full);
  scene.EndBuild();
  return recipes.emplace(tmpl, std::move(recipe)).first->second;
}

}  // namespace

void CopyAuthoredValues(const BuildingPiece& from, BuildingPiece& to) {
  static_cast<PieceAuthoring&>(to) = static_cast<const PieceAuthoring&>(from);
}

BuildingPiece* BuildPieceLook(Scene& scene, const TemplateRef& tmpl, const std::string& name, Transform* parent) {
  if (!tmpl) return nullptr;
  const LookRecipe& recipe = Read(scene, tmpl);
  scene.BeginBuild();
  GameObject* look = scene.CreateGameObject(name, parent);
  look->SetLayer(LayerMask::Preview);
  auto* piece = look->AddComponent<BuildingPiece>();
  if (recipe.authored) static_cast<PieceAuthoring&>(*piece) = recipe.values;
  piece->m_Template = tmpl;
  piece->m_CheckStability = false;
  for (const LookRecipe::Part& p : recipe.parts) {
    GameObject* part = scene.CreateGameObject(p.name, look->transform());
    part->SetLayer(LayerMask::Preview);
    part->transform()->SetLocalPosition(p.position);
    part->transform()->SetLocalRotation(p.rotation);
    part->transform()->SetLocalScale(p.scale);
    part->AddComponent<MeshFilter>()->sharedMesh = p.mesh;
    auto* copy = part->AddComponent<MeshRenderer>();
    copy->SetSharedMaterials(p.materials);
    copy->shadowCastingMode = ShadowCastingMode::Off;
  }
  scene.EndBuild();
  return piece;
}

LazyPieceLook::LazyPieceLook(TemplateRef tmpl, std::string name, Transform* parent)
    : m_Template(std::move(tmpl)), m_Name(std::move(name)), m_Parent(parent), m_HasParent(parent != nullptr) {}

LazyPieceLook::LazyPieceLook(BuildingPiece* look)
    : m_Template(look ? look->m_Template : TemplateRef()), m_Look(look), m_Made(true) {}

BuildingPiece* LazyPieceLook::Get() {
  if (!m_Made) {
    Transform* parent = m_Parent.get();
    Scene* scene = parent ? parent->gameObject()->scene() : Scene::Current();
    if (!m_Template || (m_HasParent && !parent) || !scene) return nullptr;
    m_Made = true;
    m_Look.Reset(BuildPieceLook(*scene, m_Template, m_Name, parent));
  }
  return m_Look.get();
}

}  // namespace Thornvale
