/*
 * Links terrain trees to the objects that tools hit. On Awake the manager copies the terrain's
 * tree list, then has the matching creator spawn a companion for each tree whose prototype it
 * serves. A tree's index in the terrain list ties the two together. When a companion raises
 * Destroyed, the listener reads that tree again, leaves a falling copy if a template is set, and
 * writes the tree back with no size. On quit the copied list goes back to the terrain.
 */
#include "player/interaction/tree_manager.h"

#include "core/game_controller.h"
#include "core/player_event_handler.h"
#include "platform/log/log.h"
#include "platform/math/mathf.h"
#include "platform/scene/scene.h"
#include "player/interaction/falling_tree.h"
#include "player/interaction/mineable_object.h"

namespace Thornvale {

namespace {
// The drawn tree is replaced by one that falls, away from the player who felled it.
void LeaveFallingTree(Terrain& terrain, const TreeInstance& tree, const Template& falling) {
  const auto& prototypes = terrain.terrainData->treePrototypes();
  if (tree.prototypeIndex < 0 || tree.prototypeIndex >= static_cast<int>(prototypes.size())) return;
  // A tree's position is a fraction of the terrain's size: 0.5 along a side of 200 units lies 100
  // units from the terrain's own position.
  const Vector3 foot = terrain.GetPosition() + Vector3::Scale(tree.position, terrain.terrainData->size());
  GameObject* copy = terrain.scene()->Instantiate(falling, foot, Quaternion::Euler(0, tree.rotation * Mathf::Rad2Deg, 0));
  FallingTree* fall = copy->GetComponent<FallingTree>();
  if (!fall) return;
  fall->m_Model = prototypes[static_cast<size_t>(tree.prototypeIndex)].prefab;
  fall->m_ModelScale = {tree.widthScale, tree.heightScale, tree.widthScale};
  if (PlayerEventHandler* player = GameController::LocalPlayer()) {
    Vector3 away = foot - player->transform()->position();
    away.y = 0;
    // A player standing almost exactly on the foot gives no usable direction, so the falling tree
    // then keeps the one it already has.
    if (away.sqrMagnitude() > 1e-6f) fall->m_FallDirection = away.normalized();
  }
}
}  // namespace

MineableObject* TreeCreator::CreateTree(Terrain* terrain, const TreeInstance& treeInstance, int treeIndex) const {
  if (!m_Prefab) {
    Log::Error(std::string(kNoPrefabError) + std::to_string(m_PrototypeIndex));
    return nullptr;
  }
  if (!terrain || !terrain->terrainData) return nullptr;
  Scene* scene = terrain->scene();

  // The "Trees" parent is made once, by the first companion that needs it, and found again by the
  // later ones.
  Transform* parent = terrain->transform()->FindDeep("Trees");
  if (!parent) {
    GameObject* trees = scene->CreateGameObject("Trees");
    trees->transform()->SetPosition(terrain->transform()->position());
    trees->transform()->SetParent(terrain->transform());
    parent = trees->transform();
  }

  const Vector3 position =
      terrain->GetPosition() + Vector3::Scale(treeInstance.position, terrain->terrainData->size()) + m_PositionOffset;
  GameObject* copy = scene->Instantiate(*m_Prefab, position, Quaternion::Euler(m_RotationOffset), parent);
  MineableObject* tree = copy->GetComponentInChildren<MineableObject>(true);
  if (!tree) return nullptr;

  // The terrain owns the listener, so felling a tree after the manager is gone still hides it.
  Ref<Terrain> owner = terrain;
  TemplateRef falling = m_FallingTree;
  tree->Destroyed.AddListener(Callback<void()>(terrain, [owner, treeIndex, falling] {
    if (!owner || !owner->terrainData) return;
    // Read anew, so changes made to the tree since the companion was spawned are kept. The falling
    // copy must be made before the scales are zeroed, because it takes its size from them.
    TreeInstance felled = owner->terrainData->GetTreeInstance(treeIndex);
    if (falling) LeaveFallingTree(*owner, felled, *falling);
    // Shrinking the tree instead of removing it keeps the list's length, so the indices held by
    // the other listeners still point at their own trees.
    felled.widthScale = 0;
    felled.heightScale = 0;
    owner->terrainData->SetTreeInstance(treeIndex, felled);
  }));
  return tree;
}

const TreeCreator* TreeManager::GetTreeCreator(int prototypeIndex) const {
  for (const TreeCreator& creator : m_TreeCreators)
    if (creator.PrototypeIndex() == prototypeIndex) return &creator;
  return nullptr;
}

void TreeManager::Awake() {
  m_Terrain = GetComponent<Terrain>();
  if (!m_Terrain || !m_Terrain->terrainData) return;
  // Copied before a companion exists, so the list that is put back on quit has no felled trees in
  // it.
  m_InitialTrees = m_Terrain->terrainData->treeInstances();
  for (int i = 0; i < static_cast<int>(m_InitialTrees.size()); ++i) {
    const TreeCreator* creator = GetTreeCreator(m_InitialTrees[i].prototypeIndex);
    // A tree without a creator stays plain scenery. The index still counts it, as it must match
    // the terrain's list and not m_Trees.
    if (!creator) continue;
    if (MineableObject* tree = creator->CreateTree(m_Terrain.get(), m_InitialTrees[i], i)) m_Trees.emplace_back(tree);
  }
}

void TreeManager::OnApplicationQuit() {
  if (m_Terrain && m_Terrain->terrainData) m_Terrain->terrainData->SetTreeInstances(m_InitialTrees);
}

}  // namespace Thornvale
