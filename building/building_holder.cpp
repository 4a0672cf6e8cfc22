/*
 * Keeps the pieces of one building and passes each reported death on to the sockets of the rest.
 * AddPiece enters a piece once and listens to its hub's Death, which leads to OnPieceDeath.
 */
#include "building/building_holder.h"

#include <algorithm>

#include "building/building_piece.h"
#include "building/socket.h"
#include "core/entity_event_handler.h"
#include "platform/scene/game_object.h"

namespace Thornvale {

void BuildingHolder::AddPiece(BuildingPiece* piece) {
  if (!piece) return;
  for (const Ref<BuildingPiece>& p : m_Pieces)
    if (p.get() == piece) return;
  m_Pieces.emplace_back(piece);
  if (auto* hub = piece->GetComponent<EntityEventHandler>()) {
    Ref<BuildingPiece> dying(piece);
    hub->Death.AddListener(Callback<void()>(this, [this, dying] { OnPieceDeath(dying.get()); }));
  }
}

bool BuildingHolder::HasCollider(const Collider* collider) const {
  for (const Ref<BuildingPiece>& p : m_Pieces)
    if (p && p->HasCollider(collider)) return true;
  return false;
}

void BuildingHolder::OnPieceDeath(BuildingPiece* piece) {
  // The dead piece leaves the list first, so its own sockets are not told; refs that have gone
  // null are swept out too.
  std::erase_if(m_Pieces, [piece](const Ref<BuildingPiece>& p) { return !p || p.get() == piece; });
  for (const Ref<BuildingPiece>& p : m_Pieces)
    for (const Ref<Socket>& s : p->Sockets())
      if (s) s->OnPieceDeath(piece);
}

}  // namespace Thornvale
