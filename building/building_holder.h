#pragma once
// The group of placed pieces that belong together (one object named "Building"): pieces snap to
// each other inside it, and when one dies the sockets of the others free the spaces it took.
#include <vector>

#include "platform/scene/component.h"

namespace Thornvale {

class BuildingPiece;
class Collider;

class BuildingHolder : public Component {
 public:
  static constexpr const char* kObjectName = "Building";

  const std::vector<Ref<BuildingPiece>>& Pieces() const { return m_Pieces; }
  void AddPiece(BuildingPiece* piece);
  bool HasCollider(const Collider* collider) const;
  void OnPieceDeath(BuildingPiece* piece);

 private:
  std::vector<Ref<BuildingPiece>> m_Pieces;
};

}  // namespace Thornvale
