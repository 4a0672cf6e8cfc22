#pragma once
// Example scripts for game code that changes foliage while the game runs: a settings panel with
// a distance slider and a shadow toggle per type, a tree adder that plants the last tree type
// where its object looks, and a tree remover that takes out the tree whose collider it looks at.
#include "foliage/foliage_painter.h"
#include "platform/scene/component.h"

namespace Thornvale {

class FoliageSettingsPanelExample final : public Component {
 public:
  Ref<FoliagePainter> m_Painter;
  void Start() override;

  static constexpr const char* kNoPainter = "Null painter, please set!";
};

// Both draw an "o" at the screen centre (a 50 × 50 label) and act on a primary press.
class FoliageTreeAdderExample final : public Component {
 public:
  Ref<FoliagePainter> m_Painter;
  void Start() override;
  void Update() override;
  // Plants a tree where the object's forward ray meets something within 100 units; the id of the
  // tree (empty when nothing was planted).
  Guid AddAhead();

  static constexpr const char* kNoTreeType = "Could not find a tree type! Please add it in the inspector!";
};

class FoliageTreeRemoverExample final : public Component {
 public:
  Ref<FoliagePainter> m_Painter;
  void Start() override;
  void Update() override;
  // Removes the tree whose collider the object's forward ray meets within 1000 units ("Default"
  // layer); whether one was removed.
  bool RemoveAhead();
};

}  // namespace Thornvale
