/*
 * Decides whether a piece may snap to a point and remembers which building spaces there are taken.
 * OccupyNeighbours marks spaces on the sockets a placed piece overlaps, SupportsPiece then refuses
 * pieces needing them, and OnPieceDeath frees them. m_OccupiedSpaces and m_Occupiers run in
 * parallel, index i describing the same space in both, so they must grow and shrink together.
 */
#include "building/socket.h"

#include <algorithm>

#include "building/building_holder.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace Thornvale {

void Socket::Awake() {
  auto* sphere = gameObject()->AddComponent<SphereCollider>();
  sphere->SetTrigger(true);
  sphere->SetRadius(m_Radius);
  m_Sphere.Reset(sphere);
  m_Piece.Reset(gameObject()->GetComponentInParent<BuildingPiece>(true));
}

void Socket::SetRadius(float r) {
  m_Radius = r;
  if (auto* sphere = dynamic_cast<SphereCollider*>(m_Sphere.get())) sphere->SetRadius(r);
}

bool Socket::SupportsPiece(const BuildingPiece& piece) const {
  for (const PieceOffset& o : m_PieceOffsets)
    if (!o.m_Piece.empty() && o.m_Piece == piece.Name() &&
        std::find(m_OccupiedSpaces.begin(), m_OccupiedSpaces.end(), piece.NeededSpace()) == m_OccupiedSpaces.end())
      return true;
  return false;
}

bool Socket::GetPieceOffsetByName(const std::string& name, PieceOffset& offset) const {
  // Reset first, so a miss leaves a default offset rather than the caller's old values. If a name
  // is listed twice, the last entry wins.
  offset = PieceOffset{};
  bool found = false;
  for (const PieceOffset& o : m_PieceOffsets)
    if (!o.m_Piece.empty() && o.m_Piece == name) {
      offset = o;
      found = true;
    }
  return found;
}

bool Socket::HasSpace(LayerMask mask, BuildingPiece* placedPiece) const {
  std::vector<Collider*> found;
  Physics::OverlapSphere(transform()->position(), m_Radius, found, mask, QueryTriggerInteraction::Ignore);
  BuildingPiece* own = m_Piece.get();
  for (Collider* c : found) {
    // When the socket's own piece is being placed, only that piece's colliders are excused;
    // otherwise those of its whole building are. Terrain never blocks.
    if (own == placedPiece) {
      if (placedPiece && placedPiece->HasCollider(c)) continue;
    } else if (own && own->Building() && own->Building()->HasCollider(c)) {
      continue;
    }
    if (dynamic_cast<TerrainCollider*>(c)) continue;
    return false;
  }
  return true;
}

void Socket::OccupySpaces(const std::vector<BuildingSpace>& spaces, BuildingPiece* piece) {
  for (BuildingSpace space : spaces) {
    // The first occupier keeps a space, so each space appears once.
    if (std::find(m_OccupiedSpaces.begin(), m_OccupiedSpaces.end(), space) != m_OccupiedSpaces.end()) continue;
    m_OccupiedSpaces.push_back(space);
    m_Occupiers.emplace_back(space, piece);
  }
}

void Socket::OccupyNeighbours(LayerMask freePlacementMask, LayerMask, BuildingPiece* placedPiece) {
  if (!placedPiece) return;
  const ::Thornvale::Bounds b = placedPiece->WorldBounds();
  std::vector<Collider*> found;
  // Triggers must be included, since sockets are found through their trigger spheres.
  Physics::OverlapBox(b.center, b.extents, found, placedPiece->transform()->rotation(), freePlacementMask,
                      QueryTriggerInteraction::Collide);
  for (Collider* c : found) {
    Socket* socket = c->GetComponent<Socket>();
    if (socket && socket->SupportsPiece(*placedPiece) && !socket->HasSpace(freePlacementMask, placedPiece))
      socket->OccupySpaces(placedPiece->SpacesToOccupy(), placedPiece);
  }
}

void Socket::OnPieceDeath(const BuildingPiece* piece) {
  // Runs backwards so that erasing does not shift entries still to be visited. Occupiers whose
  // reference is empty are dropped too.
  for (size_t i = m_Occupiers.size(); i-- > 0;)
    if (m_Occupiers[i].Occupier.get() == piece || !m_Occupiers[i].Occupier) {
      m_Occupiers.erase(m_Occupiers.begin() + static_cast<long>(i));
      m_OccupiedSpaces.erase(m_OccupiedSpaces.begin() + static_cast<long>(i));
    }
}

}  // namespace Thornvale
