#pragma once
// Makes the terrain's painted trees choppable: each tree of a kind that has a creator gets an
// invisible-to-the-eye companion object the tools can hit, and a felled companion hides its
// terrain tree. The terrain's tree list is put back as it was when the game quits.
#include <vector>

#include "platform/math/vector.h"
#include "platform/render/terrain.h"
#include "platform/scene/component.h"
#include "platform/scene/template.h"

namespace Thornvale {

class MineableObject;

class TreeCreator {
 public:
  static constexpr const char* kNoPrefabError =
      "[TreeCreator] - This tree creator has no tree prefab assigned! | Prototype Index: ";

  int m_PrototypeIndex = 0;
  // A template whose root carries a MineableObject (normally a MineableTree).
  TemplateRef m_Prefab;
  Vector3 m_PositionOffset;
  Vector3 m_RotationOffset;  // Euler degrees
  // Left where a felled tree stood, with the tree's turn and size: a template whose root carries
  // a FallingTree, which gets the terrain tree's model to tip over. None: the tree just goes.
  TemplateRef m_FallingTree;

  int PrototypeIndex() const { return m_PrototypeIndex; }

  // Spawns the companion of tree `treeIndex` under the terrain's "Trees" object.
  MineableObject* CreateTree(Terrain* terrain, const TreeInstance& treeInstance, int treeIndex) const;
};

class TreeManager : public Component {
 public:
  std::vector<TreeCreator> m_TreeCreators;
  Ref<Terrain> m_Terrain;
  std::vector<Ref<MineableObject>> m_Trees;
  std::vector<TreeInstance> m_InitialTrees;

  // The first creator serving that prototype, or none.
  const TreeCreator* GetTreeCreator(int prototypeIndex) const;

  void Awake() override;
  void OnApplicationQuit() override;
};

}  // namespace Thornvale
