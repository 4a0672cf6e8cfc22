#pragma once
// A point on a placed piece where other pieces snap: a trigger sphere that says which pieces may
// attach here, how they sit (position and rotation in the socket's space) and which kinds of
// building space the pieces around it already fill.
#include <string>
#include <vector>

#include "building/building_piece.h"
#include "platform/math/quaternion.h"

namespace Thornvale {

class Socket : public Component {
 public:
  struct PieceOffset {
    // The kind of piece (its `Name`) that may snap here; empty: none.
    std::string m_Piece;
    Vector3 m_PositionOffset{1, 1, 1};
    Vector3 m_RotationOffset;
    const std::string& Piece() const { return m_Piece; }
    Vector3 PositionOffset() const { return m_PositionOffset; }
    Vector3 RotationOffsetEuler() const { return m_RotationOffset; }
    Quaternion RotationOffset() const { return Quaternion::Euler(m_RotationOffset); }
    PieceOffset GetMemberwiseClone() const { return *this; }
  };
  struct SpaceOccupier {
    BuildingSpace OccupiedSpace = BuildingSpace::None;
    Ref<BuildingPiece> Occupier;
    SpaceOccupier(BuildingSpace space, BuildingPiece* piece) : OccupiedSpace(space), Occupier(piece) {}
  };

  std::vector<PieceOffset> m_PieceOffsets;
  float m_Radius = 1;

  std::vector<PieceOffset>& PieceOffsets() { return m_PieceOffsets; }
  float Radius() const { return m_Radius; }
  void SetRadius(float r);
  BuildingPiece* Piece() const { return m_Piece.get(); }
  const std::vector<BuildingSpace>& OccupiedSpaces() const { return m_OccupiedSpaces; }

  bool GetPieceOffsetByName(const std::string& name, PieceOffset& offset) const;
  bool HasSpace(LayerMask mask, BuildingPiece* placedPiece) const;
  bool SupportsPiece(const BuildingPiece& piece) const;
  void OccupySpaces(const std::vector<BuildingSpace>& spaces, BuildingPiece* piece);
  void OccupyNeighbours(LayerMask freePlacementMask, LayerMask buildingMask, BuildingPiece* placedPiece);
  void OnPieceDeath(const BuildingPiece* piece);

  void Awake() override;

 private:
  Ref<BuildingPiece> m_Piece;
  Ref<Collider> m_Sphere;
  std::vector<BuildingSpace> m_OccupiedSpaces;
  std::vector<SpaceOccupier> m_Occupiers;
};

}  // namespace Thornvale
