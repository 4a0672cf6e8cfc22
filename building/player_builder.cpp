/*
 * Shows the selected buildable as a preview that follows the player's aim, and puts the real piece
 * in its place on request. Changes of the equipped item or the selection spawn or clear the
 * preview. Each frame it is first positioned, by socket, by view ray or freely ahead, and then
 * tested for collisions and coloured. Placing relies on the result of that last test and on the
 * preview's pose. The socket found while positioning is shared state: the collision test and the
 * placing both read it, so positioning has to come first.
 */
#include "building/player_builder.h"

#include <algorithm>
#include <cmath>

#include "building/building_holder.h"
#include "building/building_piece.h"
#include "building/piece_look.h"
#include "building/socket.h"
#include "core/game_controller.h"
#include "core/level_events.h"
#include "inventory/inventory_controller.h"
#include "inventory/message_displayer.h"
#include "items/savable_item.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"

namespace Thornvale {

// ---- pulse ----

void AlphaPulse::StartPulse(float duration, float now) {
  // ApplyPulse calls this each frame while pulsing, so a running fade must not be restarted; the
  // call takes effect once the last fade has ended.
  if (m_IsLerping) return;
  m_IsLerping = true;
  // Update divides by the duration, so zero or a negative value becomes a very short fade.
  m_LerpDuration = duration > 0 ? duration : 0.001f;
  m_StartTime = now;
  m_From = m_ToPulse.a;
  // The direction comes from the current alpha: at the minimum it rises, at any other value it
  // falls. With a range of 0.4 to 0.8, a start at 0.8 fades to 0.4 and the next pulse goes back
  // up.
  m_PulsingAtMax = m_ToPulse.a != m_PulseMin;
  m_Target = m_PulsingAtMax ? m_PulseMin : m_PulseMax;
}

Color AlphaPulse::Update(float now) {
  if (!m_IsLerping) return m_ToPulse;
  const float t = Mathf::Clamp01((now - m_StartTime) / m_LerpDuration);
  m_ToPulse.a = m_From + (m_Target - m_From) * t;
  if (t >= 1) {
    // The target is stored exactly, because StartPulse compares the alpha with m_PulseMin by
    // equality and a rounding error would make it fade down twice.
    m_ToPulse.a = m_Target;
    m_IsLerping = false;
  }
  return m_ToPulse;
}

// ---- helpers ----

void BuildingHelpers::Initialize(Transform* t, PlayerEventHandler* player, AudioSource*) {
  m_Transform.Reset(t);
  m_Player.Reset(player);
  m_Pulse = AlphaPulse(m_PreviewColor, m_PulseMin, m_PulseMax);
  m_Found.reserve(64);
}

// Builds a second look from the entry's template and leaves the entry itself untouched. The
// template is kept for PlacePiece, which makes the full piece from it, and the name for finding
// the socket offset.
void BuildingHelpers::SpawnPreview(const BuildingPiece& entry) {
  ClearPreview();
  Scene* scene = Scene::Current();
  if (!scene || !entry.m_Template) return;
  BuildingPiece* look = BuildPieceLook(*scene, entry.m_Template, "Preview " + entry.Name());
  if (!look) return;
  // Far out of the way until LookForSnaps gives it a real position.
  look->transform()->SetPosition({10000, 10000, 10000});
  // A material of its own: its colour and alpha are the preview's state.
  look->m_PreviewMat = Material::Create("Thornvale/UnlitTransparent", "Building Preview");
  look->SetState(PieceState::Preview);
  m_CurrentPreview.Reset(look->gameObject());
  m_CurrentPreviewPiece.Reset(look);
  m_CurrentPrefab = entry.m_Template;
  m_CurrentPrefabName = entry.Name();
}

// Also forgets the socket, so a new preview cannot inherit the snap of the old one. The turn in
// m_RotationOffset is kept; PlacePiece is what resets it.
void BuildingHelpers::ClearPreview() {
  if (GameObject* go = m_CurrentPreview.get()) go->scene()->Destroy(go);
  m_CurrentPreview.Reset(nullptr);
  m_CurrentPreviewPiece.Reset(nullptr);
  m_CurrentPrefab.reset();
  m_LastValidSocket.Reset(nullptr);
  m_HasSocket = false;
}

void BuildingHelpers::LookForSnaps() {
  PlayerEventHandler* player = m_Player.get();
  GameObject* preview = m_CurrentPreview.get();
  Transform* self = m_Transform.get();
  if (!preview || !self) return;
  const bool show = !player || player->CanShowObjectPreview.Get();
  // A hidden preview is still positioned below, so it is in the right place when it is shown
  // again.
  if (preview->activeSelf() != show) preview->SetActive(show);
  m_Found.clear();
  Physics::OverlapSphere(self->position(), static_cast<float>(m_BuildRange), m_Found, m_BuildingPieceMask,
                         QueryTriggerInteraction::Ignore);
  if (!m_Found.empty()) {
    // The argument is the shared buffer m_Found itself, so nothing called while HandleSnapPreview
    // loops over it may run another query into m_Found.
    HandleSnapPreview(m_Found);
  } else if (!RaycastAndPlace()) {
    HandleFreePreview();
  }
}

// Picks the socket closest to the line of sight by angle, not by distance. Of two sockets 12 and 5
// degrees off the aim, the second wins if it is below kMaxSnapAngle; on a tie the first one found
// stays. If no socket fits, it falls back to the view ray and then to the free position.
void BuildingHelpers::HandleSnapPreview(const std::vector<Collider*>& colliders) {
  BuildingPiece* preview = m_CurrentPreviewPiece.get();
  Camera* camera = GameController::WorldCamera();
  Transform* self = m_Transform.get();
  if (!preview || !self) return;
  const Vector3 origin = camera ? camera->transform()->position() : self->position();
  const Vector3 aim = camera ? camera->transform()->forward() : self->forward();
  Socket* best = nullptr;
  float bestAngle = kMaxSnapAngle;
  const BuildingPiece* last = nullptr;
  for (Collider* c : colliders) {
    BuildingPiece* piece = c->GetComponentInParent<BuildingPiece>();
    // A piece's colliders come one after another: its sockets are looked at once.
    if (!piece || piece == last || piece->State() != PieceState::Placed) continue;
    last = piece;
    for (const Ref<Socket>& ref : piece->Sockets()) {
      Socket* socket = ref.get();
      if (!socket || !socket->gameObject()->activeInHierarchy() || !socket->SupportsPiece(*preview)) continue;
      const Vector3 at = socket->transform()->position();
      // The sphere query only says that some collider of the piece is in range. A long piece can
      // reach into the sphere while its far sockets lie outside.
      if (Vector3::Distance(at, self->position()) >= static_cast<float>(m_BuildRange)) continue;
      const Vector3 to = at - origin;
      // A direction of almost no length has no usable angle; it counts as 0, a perfect aim.
      const float angle = to.sqrMagnitude() < 1e-30f || aim.sqrMagnitude() < 1e-30f ? 0.f : Vector3::Angle(aim, to);
      if (angle < bestAngle) {
        bestAngle = angle;
        best = socket;
      }
    }
  }
  Socket::PieceOffset offset;
  // Only the best socket is asked for an offset. If it has none under this piece's name, the next
  // best is not tried.
  if (best && best->GetPieceOffsetByName(m_CurrentPrefabName, offset)) {
    Transform* st = best->transform();
    // The offset is given in the socket's own space, so it turns with the socket. The player's own
    // turn, m_RotationOffset, has no part in a snapped pose.
    preview->transform()->SetPositionAndRotation(st->position() + st->TransformVector(offset.PositionOffset()),
                                                 st->rotation() * offset.RotationOffset());
    m_LastValidSocket.Reset(best);
    m_HasSocket = true;
    return;
  }
  if (!RaycastAndPlace()) HandleFreePreview();
}

// The player's rotation comes first, so the preview turns along as he looks around. With an axis
// of (0, 1, 0) and an offset of 90 it stands a quarter turn from his facing.
Quaternion BuildingHelpers::FreeRotation() const {
  const BuildingPiece* preview = m_CurrentPreviewPiece.get();
  const Transform* self = m_Transform.get();
  const Vector3 axis = preview ? preview->RotationAxis() : Vector3::up();
  return (self ? self->rotation() : Quaternion{}) * Quaternion::Euler(axis * m_RotationOffset);
}

// Returns false without touching the preview or the socket, so the caller can go on to
// HandleFreePreview. On a hit the piece's origin goes to the hit point, and the slope of the
// surface does not tilt it.
bool BuildingHelpers::RaycastAndPlace() {
  Camera* camera = GameController::WorldCamera();
  BuildingPiece* preview = m_CurrentPreviewPiece.get();
  if (!camera || !preview) return false;
  RaycastHit hit;
  if (!Physics::Raycast(camera->transform()->position(), camera->transform()->forward(), hit,
                        static_cast<float>(m_BuildRange), m_FreePlacementMask, QueryTriggerInteraction::Ignore))
    return false;
  preview->transform()->SetPositionAndRotation(hit.point, FreeRotation());
  m_LastValidSocket.Reset(nullptr);
  m_HasSocket = false;
  return true;
}

void BuildingHelpers::HandleFreePreview() {
  BuildingPiece* preview = m_CurrentPreviewPiece.get();
  Transform* self = m_Transform.get();
  if (!preview || !self) return;
  Camera* camera = GameController::WorldCamera();
  // A piece with no height allowance is placed ahead of the player's transform; one that may leave
  // the ground follows the camera, so looking up or down moves it.
  Transform* t = preview->OutOfGroundHeight() == 0 || !camera ? self : camera->transform();
  const float range = static_cast<float>(m_BuildRange);
  const Vector3 forward = t->forward();
  Vector3 at = t->position() + forward * range;
  if (preview->OutOfGroundHeight() == 0) {
    RaycastHit hit;
    // The probe starts 0.25 above where the preview stood before this move and is 1 long, so it
    // finds ground down to 0.75 below that spot. Without a hit the height follows the forward
    // direction.
    const Vector3 from = preview->transform()->position() + Vector3{0, 0.25f, 0};
    at.y = Physics::Raycast(from, Vector3::down(), hit, 1, m_FreePlacementMask, QueryTriggerInteraction::Ignore)
               ? hit.point.y
               : t->position().y + forward.y * range;
  } else {
    const float h = preview->OutOfGroundHeight(), y = self->position().y;
    const float lo = preview->AllowUnderTerrainMovement() ? y - h : 0.f, hi = y + h;
    // Keeps the height within the allowance. With the player at y 10 and an allowance of 3, an aim
    // at 20 gives 13; the lower limit is 7 if going under terrain is allowed, otherwise world
    // height 0. The lower limit is applied last, so it wins if the two cross.
    at.y = std::max(lo, std::min(hi, t->position().y + forward.y * range));
  }
  preview->transform()->SetPositionAndRotation(at, FreeRotation());
  m_LastValidSocket.Reset(nullptr);
  m_HasSocket = false;
}

// The collision test sets red or green and keeps the alpha, then the pulse changes the alpha
// alone; the material gets the finished colour last.
void BuildingHelpers::ManagePreview() {
  ManageCollision();
  if (m_UsePulseEffect) ApplyPulse();
  BuildingPiece* preview = m_CurrentPreviewPiece.get();
  if (preview && preview->m_PreviewMat) preview->m_PreviewMat->SetColor(m_PreviewColor);
}

void BuildingHelpers::ManageCollision() {
  BuildingPiece* preview = m_CurrentPreviewPiece.get();
  if (!preview) return;
  bool allowed = true;
  // A piece with neither terrain protection nor a need for sockets skips the tests and may be
  // placed anywhere.
  if (preview->TerrainProtection() || preview->RequiresSockets()) {
    if (preview->IsBlockedByTerrain()) {
      allowed = false;
    } else {
      const ::Thornvale::Bounds b = preview->WorldBounds();
      m_Found.clear();
      // A hair smaller than the piece: neighbours that only touch it do not block it. The player
      // is looked for too, so nobody walls himself in.
      Physics::OverlapBox(b.center, Vector3::Max(b.extents - Vector3::one() * 0.05f, Vector3::one() * 0.01f), m_Found,
                          preview->transform()->rotation(), m_FreePlacementMask | LayerMask::Of(LayerMask::Player),
                          QueryTriggerInteraction::Ignore);
      Socket* socket = m_LastValidSocket.get();
      BuildingHolder* group = socket && socket->Piece() ? socket->Piece()->Building() : nullptr;
      for (Collider* c : m_Found) {
        // The terrain has been judged by IsBlockedByTerrain above, so its collider does not count
        // here a second time.
        if (preview->HasCollider(c) || dynamic_cast<TerrainCollider*>(c)) continue;
        BuildingPiece* other = c->GetComponentInParent<BuildingPiece>();
        // When snapped, pieces of the building being extended may overlap the preview. Placed
        // freely, or against another building, a piece still blocks, and so does anything without
        // a BuildingPiece, such as the player.
        if (other && m_HasSocket && group && other->Building() == group) continue;
        allowed = false;
        break;
      }
    }
    if (!m_HasSocket && preview->RequiresSockets()) allowed = false;
  }
  m_PlacementAllowed = allowed;
  UpdatePreviewColor();
}

void BuildingHelpers::UpdatePreviewColor() {
  const float a = m_PreviewColor.a;
  m_PreviewColor = m_PlacementAllowed ? Color{0, 1, 0, a} : Color{1, 0, 0, a};
  // The pulse takes the new hue but keeps its own alpha, so a change between red and green does
  // not disturb the fade.
  m_Pulse.color() = Color{m_PreviewColor.r, m_PreviewColor.g, m_PreviewColor.b, m_Pulse.color().a};
}

void BuildingHelpers::ApplyPulse() {
  // A snapped preview is shown solid unless it is set to pulse. The fade's clock runs on
  // meanwhile, so a fade whose time has passed jumps to its target when pulsing resumes.
  if (!m_PulseWhenSnapped && m_HasSocket) {
    m_PreviewColor.a = 1;
    return;
  }
  const float now = Time::time();
  m_Pulse.StartPulse(m_PulseEffectDuration, now);
  m_PreviewColor.a = m_Pulse.Update(now).a;
}

void BuildingHelpers::NewGroup(BuildingPiece& piece) {
  Scene* scene = piece.gameObject()->scene();
  auto* group = scene->CreateGameObject(BuildingHolder::kObjectName)->AddComponent<BuildingHolder>();
  piece.transform()->SetParent(group->transform(), true);
  piece.SetBuilding(group);
  group->AddPiece(&piece);
  std::vector<Collider*> supports;
  // Its colliders are still off (preview state): what it finds is what holds it.
  if (piece.HasSupport(supports))
    if (BuildingPiece* on = piece.RestingOn(supports)) piece.SetAttachedOn(on);
  piece.SetState(PieceState::Placed);
}

// Makes the full piece at the preview's pose and joins it to a building: that of the snapped
// socket, that of a piece it overlaps, or a new one. Returns null without a preview or template,
// and also when the template has no building piece, in which case the object stays in the scene.
// The preview itself is left alive.
BuildingPiece* BuildingHelpers::PlacePiece() {
  BuildingPiece* preview = m_CurrentPreviewPiece.get();
  if (!preview || !m_CurrentPrefab) return nullptr;
  Scene* scene = preview->gameObject()->scene();
  GameObject* go = scene->Instantiate(*m_CurrentPrefab, preview->transform()->position(), preview->transform()->rotation());
  BuildingPiece* placed = go->GetComponent<BuildingPiece>();
  if (!placed) {
    Log::Warning("The template '" + m_CurrentPrefab->name() + "' has no building piece; it was placed as it is.");
    return nullptr;
  }
  placed->Save();
  // The preview state keeps its colliders off, which the support search in NewGroup depends on.
  placed->SetState(PieceState::Preview);
  Socket* socket = m_LastValidSocket.get();
  BuildingPiece* socketPiece = socket ? socket->Piece() : nullptr;
  if (placed->RequiresSockets() || placed->TerrainProtection()) {
    if (socketPiece && socketPiece->Building()) {
      BuildingHolder* group = socketPiece->Building();
      placed->transform()->SetParent(group->transform(), true);
      placed->SetAttachedOn(socketPiece);
      placed->SetState(PieceState::Placed);
      // Before it joins the group: its own colliders are what blocks the sockets around it.
      socket->OccupyNeighbours(m_FreePlacementMask, m_BuildingPieceMask, placed);
      placed->SetBuilding(group);
      group->AddPiece(placed);
    } else {
      NewGroup(*placed);
    }
  } else {
    // The full extents are used here, not the reduced ones of ManageCollision, so that a piece it
    // merely touches can be found to rest on.
    const ::Thornvale::Bounds b = preview->WorldBounds();
    m_Found.clear();
    Physics::OverlapBox(b.center, b.extents, m_Found, preview->transform()->rotation(), m_FreePlacementMask,
                        QueryTriggerInteraction::Ignore);
    BuildingPiece* on = nullptr;
    for (Collider* c : m_Found) {
      BuildingPiece* p = c->GetComponentInParent<BuildingPiece>();
      // The new piece and the preview stand in the same spot, so both are ruled out. The first
      // piece found that belongs to a building is taken.
      if (p && p != preview && p != placed && p->Building()) {
        on = p;
        break;
      }
    }
    if (on) {
      placed->transform()->SetParent(on->Building()->transform(), true);
      placed->SetAttachedOn(on);
      placed->SetState(PieceState::Placed);
      placed->SetBuilding(on->Building());
      on->Building()->AddPiece(placed);
    } else {
      NewGroup(*placed);
    }
  }
  // The next piece starts unturned, and the used socket is forgotten until LookForSnaps finds one
  // again.
  m_RotationOffset = 0;
  if (placed->m_PlacementFX) scene->Instantiate(*placed->m_PlacementFX, placed->transform()->position(), placed->transform()->rotation());
  m_LastValidSocket.Reset(nullptr);
  m_HasSocket = false;
  return placed;
}

// ---- player ----

void PlayerBuilder::Start() {
  PlayerEventHandler* player = Player();
  if (!player) {
    SetEnabled(false);
    return;
  }
  m_BuildingHelpers.Initialize(transform(), player, m_AudioSource.get());
  // One tryer places the piece, for the plan and for placeables alike: no listener adds a second.
  player->PlaceObject.SetTryer(this, &PlayerBuilder::Try_Place);
  player->RotateObject.SetTryer(this, &PlayerBuilder::Try_RotateObject);
  player->EquippedItem.AddChangeListener(this, &PlayerBuilder::OnChanged_EquippedItem);
  player->SelectedBuildable.AddChangeListener(this, &PlayerBuilder::OnChanged_SelectedBuildable);
  m_Started = true;
  // Called by hand because an item equipped before the listeners were added would otherwise get no
  // preview.
  OnChanged_EquippedItem();
}

// The preview is made without a parent, so it would not go away together with this object.
void PlayerBuilder::OnDestroy() { m_BuildingHelpers.ClearPreview(); }

// True only for a property that exists, is of type Bool and holds true; an empty hand or another
// type gives false. The type is tested before the value is read.
bool PlayerBuilder::Equipped(const char* property) const {
  const PlayerEventHandler* player = const_cast<PlayerBuilder*>(this)->Player();
  const SavableItemPtr& item = player ? player->EquippedItem.Get() : SavableItemPtr();
  if (!item) return false;
  const ItemProperty::Value* v = item->GetPropertyValue(property);
  return v && v->GetType() == ItemProperty::Type::Bool && v->Bool();
}

void PlayerBuilder::OnChanged_EquippedItem() {
  PlayerEventHandler* player = Player();
  if (!player) return;
  const SavableItemPtr& item = player->EquippedItem.Get();
  if (item && Equipped("Is Placeable")) {
    // The item's own look stands for it: nothing is spawned for it far away.
    auto it = item->ItemData ? m_Placeables.find(item->ItemData->WorldObjectName()) : m_Placeables.end();
    player->SelectedBuildable.Set(Ref<BuildingPiece>(it != m_Placeables.end() ? it->second.Get() : nullptr));
  } else if (item && Equipped("Allows Building")) {
    // Taking the building plan in hand again brings back the piece last chosen with it.
    player->SelectedBuildable.Set(m_SelectedPiece);
  }
  // Needed for items that are neither placeable nor for building: they leave SelectedBuildable as
  // it is, and this call removes the preview.
  UpdatePreview();
}

void PlayerBuilder::OnChanged_SelectedBuildable() {
  PlayerEventHandler* player = Player();
  if (!player) return;
  // Remembered only with a building item in hand; otherwise the look of a placeable would replace
  // the piece chosen on the wheel.
  if (Equipped("Allows Building")) m_SelectedPiece = player->SelectedBuildable.Get();
  UpdatePreview();
}

void PlayerBuilder::UpdatePreview() {
  PlayerEventHandler* player = Player();
  const BuildingPiece* selected = player ? player->SelectedBuildable.Get().get() : nullptr;
  const BuildingPiece* current = m_BuildingHelpers.CurrentPreviewPiece();
  const bool suitable = Equipped("Allows Building") || Equipped("Is Placeable");
  // Templates are compared because the preview and the selected look are different objects. Both
  // listeners can end up here for one change, and the second call then keeps the preview.
  if (current && selected && suitable && current->m_Template == selected->m_Template) return;
  m_BuildingHelpers.ClearPreview();
  if (selected && suitable) m_BuildingHelpers.SpawnPreview(*selected);
}

void PlayerBuilder::Update() {
  // The snap must be earned anew each frame; a flag left over would let ManageCollision accept a
  // piece that no longer has a socket.
  m_BuildingHelpers.SetHasSocket(false);
  if (m_BuildingHelpers.PreviewExists()) m_BuildingHelpers.LookForSnaps();
  if (m_BuildingHelpers.PreviewExists()) m_BuildingHelpers.ManagePreview();
}

bool PlayerBuilder::Try_RotateObject(float sign) {
  PlayerEventHandler* player = Player();
  if (!player || player->ViewLocked.Get() || !m_BuildingHelpers.PreviewExists()) return false;
  // Degrees per second: a held key turns the piece as fast at 30 frames a second as at 120.
  m_BuildingHelpers.SetRotationOffset(m_BuildingHelpers.RotationOffset() + m_RotationSpeed * sign * Time::deltaTime());
  return true;
}

// A piece that requires nothing passes even without an inventory; one that requires anything fails
// without it.
bool PlayerBuilder::HasRequiredItems() const {
  const BuildingPiece* preview = m_BuildingHelpers.CurrentPreviewPiece();
  InventoryController* inventory = InventoryController::Instance();
  if (!preview) return false;
  for (const RequiredItem& r : preview->RequiredItems())
    if (!inventory || inventory->GetItemCount(r.Name()) < r.Amount()) return false;
  return true;
}

void PlayerBuilder::Check_Object_Place(const BuildingPiece& placed) {
  LevelEvents::Report(LevelEvents::Kind::Build, placed.Name(), 1);
}

// A placeable is paid for with the item in hand, a planned piece with materials from the
// inventory. In both cases the cost is taken after PlacePiece has succeeded, so a failed placing
// costs nothing.
bool PlayerBuilder::Try_Place() {
  PlayerEventHandler* player = Player();
  BuildingPiece* preview = m_BuildingHelpers.CurrentPreviewPiece();
  if (!player || !preview || !m_BuildingHelpers.PlacementAllowed()) return false;
  if (Equipped("Is Placeable")) {
    BuildingPiece* placed = m_BuildingHelpers.PlacePiece();
    if (!placed) return false;
    placed->m_BuildAudio.Play(ItemSelectionMethod::RandomlyButExcludeLast, m_AudioSource.get(), 1);
    Log::Debug(kPlacedLog, this);
    Check_Object_Place(*placed);
    SavableItemPtr item = player->EquippedItem.Get();
    // A stack of 3 becomes 2; the last item is destroyed instead of being left as a stack of 0.
    if (item && item->CurrentInStack() >= 2)
      item->SetCurrentInStack(item->CurrentInStack() - 1);
    else
      player->DestroyEquippedItem.Try();
    return true;
  }
  Log::Debug(kPlacedLog, this);
  if (HasRequiredItems()) {
    BuildingPiece* placed = m_BuildingHelpers.PlacePiece();
    if (!placed) return false;
    placed->m_BuildAudio.Play(ItemSelectionMethod::RandomlyButExcludeLast, m_AudioSource.get(), 1);
    Check_Object_Place(*placed);
    if (InventoryController* inventory = InventoryController::Instance())
      for (const RequiredItem& r : preview->RequiredItems()) inventory->RemoveItems(r.Name(), r.Amount());
    return true;
  }
  std::string message = Prefs::GetInt("SelectedLevel") == 2 ? kMissingMaterialsLevel2 : kMissingMaterials;
  // Lists the full requirement, not just what is lacking, each entry in the form "Wood x 5, ".
  for (const RequiredItem& r : preview->RequiredItems())
    message += "<color=yellow>" + r.Name() + "</color> x " + std::to_string(r.Amount()) + ", ";
  if (LevelEvents::NotEnoughResources) LevelEvents::NotEnoughResources(message);
  if (MessageDisplayer* messages = MessageDisplayer::Instance()) messages->PushMessage(message, Color::clear(), 48);
  return false;
}

}  // namespace Thornvale
