#include "building/piece_look.h"

#include "building/building_piece.h"
#include "platform/physics/layers.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace Thornvale {

void CopyAuthoredValues(const BuildingPiece& from, BuildingPiece& to) {
  to.m_PieceName = from.m_PieceName;
  to.m_RequiredItems = from.m_RequiredItems;
  to.m_RotationAxis = from.m_RotationAxis;
  to.m_Bounds = from.m_Bounds;
  to.m_NeededSpace = from.m_NeededSpace;
  to.m_SpacesToOccupy = from.m_SpacesToOccupy;
  to.m_RequiresSockets = from.m_RequiresSockets;
  to.m_OutOfGroundHeight = from.m_OutOfGroundHeight;
  to.m_AllowUnderTerrainMovement = from.m_AllowUnderTerrainMovement;
  to.m_CheckStability = from.m_CheckStability;
  to.m_StabilityCheckMask = from.m_StabilityCheckMask;
  to.m_StabilityBoxes = from.m_StabilityBoxes;
  to.m_EnableTP = from.m_EnableTP;
  to.m_TPBox = from.m_TPBox;
  to.m_BuildAudio = from.m_BuildAudio;
  to.m_PlacementFX = from.m_PlacementFX;
  to.m_PreviewMat = from.m_PreviewMat;
  to.m_Template = from.m_Template;
}

BuildingPiece* BuildPieceLook(Scene& scene, const TemplateRef& tmpl, const std::string& name, Transform* parent) {
  if (!tmpl) return nullptr;
  scene.BeginBuild();
  // Asleep until EndBuild, and removed before then: its components never wake, so it joins no
  // save, no physics and no search.
  GameObject* full = scene.CreateGameObject("Reading " + tmpl->name());
  tmpl->Build(*full);
  GameObject* look = scene.CreateGameObject(name, parent);
  look->SetLayer(LayerMask::Preview);
  auto* piece = look->AddComponent<BuildingPiece>();
  if (const BuildingPiece* authored = full->GetComponent<BuildingPiece>()) CopyAuthoredValues(*authored, *piece);
  piece->m_Template = tmpl;
  piece->m_CheckStability = false;
  for (MeshRenderer* r : full->GetComponentsInChildren<MeshRenderer>(true)) {
    auto* filter = r->GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh) continue;
    GameObject* part = scene.CreateGameObject(r->gameObject()->name(), look->transform());
    part->SetLayer(LayerMask::Preview);
    part->transform()->SetLocalPosition(r->transform()->position());
    part->transform()->SetLocalRotation(r->transform()->rotation());
    part->transform()->SetLocalScale(r->transform()->lossyScale());
    part->AddComponent<MeshFilter>()->sharedMesh = filter->sharedMesh;
    auto* copy = part->AddComponent<MeshRenderer>();
    copy->SetSharedMaterials(r->sharedMaterials());
    copy->shadowCastingMode = ShadowCastingMode::Off;
  }
  scene.DestroyImmediate(full);
  scene.EndBuild();
  return piece;
}

}  // namespace Thornvale
