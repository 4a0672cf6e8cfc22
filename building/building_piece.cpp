/*
 * Runs a building piece from preview to collapse. SetState switches the materials, colliders and
 * sockets between the two states and, on placing, hooks the piece to the Death of the one it is
 * attached on. From then on two routes bring it down, that Death or a failed support test in
 * Update, and both meet in On_SocketDeath. Killing it drops its health to 0, on which
 * PieceDeathHandler sends the piece's own Death, so the collapse climbs the attachment chain. The
 * static counters that ration support tests are shared by the placed pieces.
 */
#include "building/building_piece.h"

#include <cmath>
#include <limits>

#include "building/building_holder.h"
#include "building/save_buildings.h"
#include "building/socket.h"
#include "core/entity_event_handler.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"

namespace Thornvale {

namespace {
// One scratch list for every query of every piece: thousands of pieces test their support each
// frame, and none of them may allocate to do it.
std::vector<Collider*>& Scratch() {
  static std::vector<Collider*> found = [] {
    std::vector<Collider*> v;
    v.reserve(64);
    return v;
  }();
  // Each query clears this list before filling it, so results must be used or copied out before
  // the next query, and it must not be passed to HasSupport as the output list.
  return found;
}
}  // namespace

void BuildingPiece::SetBuilding(BuildingHolder* holder) { m_Building.Reset(holder); }

Vector3 BuildingPiece::WorldCenter(const ::Thornvale::Bounds& local) const {
  return transform()->position() + transform()->TransformVector(local.center);
}

::Thornvale::Bounds BuildingPiece::WorldBounds() const { return {WorldCenter(m_Bounds), m_Bounds.size()}; }

void BuildingPiece::Awake() { Initialize(); }

void BuildingPiece::Initialize() {
  if (m_Initialized) return;
  m_Initialized = true;
  for (Renderer* r : gameObject()->GetComponentsInChildren<Renderer>()) {
    m_Renderers.emplace_back(r);
    // Taken before SetState can put the preview material on; entry i belongs to m_Renderers[i],
    // which RestoreMaterials relies on.
    m_InitialMaterials.push_back(r->sharedMaterials());
  }
  std::vector<Collider*> own;
  for (Collider* c : gameObject()->GetComponentsInChildren<Collider>()) {
    // Socket spheres belong to the sockets, not to the piece's body.
    if (c->GetComponent<Socket>()) continue;
    own.push_back(c);
    m_Colliders.emplace_back(c);
  }
  // Each pair is visited once: three colliders give (0,1), (0,2) and (1,2).
  for (size_t i = 0; i < own.size(); ++i)
    for (size_t j = i + 1; j < own.size(); ++j) Physics::IgnoreCollision(own[i], own[j]);
  for (Socket* s : gameObject()->GetComponentsInChildren<Socket>()) m_Sockets.emplace_back(s);
}

void BuildingPiece::SetState(PieceState state) {
  // SetState may come before Awake, and the lists must be filled by then; m_Initialized makes the
  // later call do nothing.
  Initialize();
  if (state == PieceState::Placed) {
    RestoreMaterials();
    for (const Ref<Collider>& c : m_Colliders)
      if (c) c->SetEnabled(true);
    for (const Ref<Socket>& s : m_Sockets)
      if (s) s->gameObject()->SetActive(true);
    // Reads m_AttachedOn, so SetAttachedOn has to come before the piece is placed.
    Subscribe();
    // m_Counted keeps a repeated switch to Placed from counting the piece twice, and tells
    // OnDestroy whether there is a count to give back.
    if (m_CheckStability && !m_Counted) {
      m_Counted = true;
      ++s_CheckedPieces;
      // Turns are dealt in order of placing, so the tests of a frame spread over the pieces.
      m_NextCheckFrame = Time::frameCount() + (s_Turn++ % CheckPeriod());
    }
  } else {
    if (m_PreviewMat) SetMaterials(m_PreviewMat);
    for (const Ref<Collider>& c : m_Colliders) {
      if (!c) {
        Log::Error(kNullColliderError, this);
        continue;
      }
      c->SetEnabled(false);
    }
    for (const Ref<Socket>& s : m_Sockets)
      if (s) s->gameObject()->SetActive(false);
  }
  m_State = state;
}

void BuildingPiece::Subscribe() {
  if (!m_CheckStability || m_SubscribedHub) return;
  BuildingPiece* on = m_AttachedOn.get();
  EntityEventHandler* hub = on ? on->GetComponent<EntityEventHandler>() : nullptr;
  if (!hub) return;
  hub->Death.AddListener(this, &BuildingPiece::On_SocketDeath);
  m_SubscribedHub.Reset(hub);
}

void BuildingPiece::Unsubscribe() {
  // Goes by the hub that was stored on subscribing, since m_AttachedOn may have been set to
  // another piece in the meantime.
  if (EntityEventHandler* hub = m_SubscribedHub.get()) hub->Death.RemoveListener(this, &BuildingPiece::On_SocketDeath);
  m_SubscribedHub.Reset(nullptr);
}

void BuildingPiece::OnDestroy() {
  Unsubscribe();
  if (m_Counted) --s_CheckedPieces;
  m_Counted = false;
}

void BuildingPiece::SetMaterials(const std::shared_ptr<Material>& material) {
  for (const Ref<Renderer>& r : m_Renderers) {
    if (!r) continue;
    // A renderer with no materials still gets one slot, so the preview look has somewhere to go.
    std::vector<std::shared_ptr<Material>> slots(std::max<size_t>(1, r->sharedMaterials().size()), material);
    r->SetSharedMaterials(std::move(slots));
  }
}

void BuildingPiece::RestoreMaterials() {
  for (size_t i = 0; i < m_Renderers.size(); ++i)
    if (Renderer* r = m_Renderers[i].get()) r->SetSharedMaterials(m_InitialMaterials[i]);
}

bool BuildingPiece::HasCollider(const Collider* collider) const {
  for (const Ref<Collider>& c : m_Colliders)
    if (c.get() == collider) return true;
  return false;
}

bool BuildingPiece::HasSupport(std::vector<Collider*>& colliders) {
  colliders.clear();
  // Returns true with an empty list, so callers must not take an empty list alone to mean that
  // support is missing.
  if (m_StabilityBoxes.empty()) return true;
  std::vector<Collider*>& found = Scratch();
  const Quaternion rotation = transform()->rotation();
  for (const ::Thornvale::Bounds& box : m_StabilityBoxes) {
    found.clear();
    Physics::OverlapBox(WorldCenter(box), box.extents, found, rotation, m_StabilityCheckMask,
                        QueryTriggerInteraction::Ignore);
    for (Collider* c : found)
      if (!c->isTrigger() && !HasCollider(c)) colliders.push_back(c);
  }
  return !colliders.empty();
}

BuildingPiece* BuildingPiece::RestingOn(const std::vector<Collider*>& supports) const {
  BuildingPiece* best = nullptr;
  float lowest = 0;
  for (Collider* c : supports) {
    BuildingPiece* p = c->GetComponentInParent<BuildingPiece>();
    if (!p || p == this) continue;
    // With tops at 3.0 and 2.5 the second collider's piece is chosen; on equal tops the first one
    // found stays.
    const float top = c->bounds().max().y;
    if (!best || top < lowest) {
      best = p;
      lowest = top;
    }
  }
  return best;
}

bool BuildingPiece::IsBlockedByTerrain() {
  if (!m_EnableTP) return false;
  std::vector<Collider*>& found = Scratch();
  found.clear();
  Physics::OverlapBox(WorldCenter(m_TPBox), m_TPBox.extents, found, transform()->rotation(), Physics::AllLayers,
                      QueryTriggerInteraction::Ignore);
  for (Collider* c : found)
    if (dynamic_cast<TerrainCollider*>(c)) return true;
  return false;
}

void BuildingPiece::Kill(EntityEventHandler& hub) {
  if (hub.Health.Get() <= 0) return;
  // Negative infinity times a resistance of 1 is NaN, which never reaches 0: a blow the size of
  // the whole health range kills anything that can be hurt, and what cannot is killed outright.
  HealthEventData blow(-std::numeric_limits<float>::max() / 4);
  hub.ChangeHealth.Try(blow);
  // NaN > 0 is false, so without the separate isnan test a NaN health would be left as it is.
  if (hub.Health.Get() > 0 || std::isnan(hub.Health.Get())) hub.Health.Set(0);
}

void BuildingPiece::On_SocketDeath() {
  if (m_Dying || !gameObject()) return;
  // Set before anything is killed, so a second call, from the other route or from within the
  // collapse, stops at the check above.
  m_Dying = true;
  // Has to precede Kill: the handler picks between the break and collapse sounds when the health
  // change reaches it.
  if (auto* death = GetComponent<PieceDeathHandler>()) death->MarkCollapsing();
  if (EntityEventHandler* hub = GetComponent<EntityEventHandler>())
    Kill(*hub);
  else
    gameObject()->scene()->Destroy(gameObject());
}

void BuildingPiece::Update() {
  if (!m_CheckStability || m_State != PieceState::Placed || m_Dying) return;
  const std::int64_t frame = Time::frameCount();
  if (frame < m_NextCheckFrame) return;
  // The first due piece of a new frame refills the budget for all of them.
  if (frame != s_BudgetFrame) {
    s_BudgetFrame = frame;
    s_ChecksLeft = kChecksPerFrame;
  }
  // m_NextCheckFrame is left alone here, so the piece stays due. If nine are due in one frame,
  // eight are tested and the ninth tries again in the next.
  if (s_ChecksLeft <= 0) return;  // next frame, first in line
  --s_ChecksLeft;
  // The period follows the current count: 8 pieces give 1 + 7/8 = 1, a test every frame; 9 give 1
  // + 8/8 = 2; 20 give 1 + 19/8 = 3.
  m_NextCheckFrame = frame + CheckPeriod();
  // Kept between frames so the check allocates nothing once warm.
  static std::vector<Collider*> supports = [] {
    std::vector<Collider*> v;
    v.reserve(64);
    return v;
  }();
  if (!HasSupport(supports)) {
    Log::Debug("A piece lost its support: " + gameObject()->name(), this);
    On_SocketDeath();
  }
}

void BuildingPiece::Save() {
  if (SaveBuildings* save = SaveBuildings::Find()) save->Record(*this);
}

void BuildingPiece::ShowSupport(bool shown) {
  // Hiding does its work once; further calls with false return here without touching the
  // renderers.
  if (!shown && !m_ShowingSupport) return;
  m_ShowingSupport = shown;
  // Stays empty when hiding, so the renderers are handed a block without the brightness colour.
  MaterialPropertyBlock block;
  if (shown) {
    static std::vector<Collider*> supports;
    HasSupport(supports);
    // Held by the ground or by two or more pieces: full brightness; by one piece: dimmer; by
    // nothing: dark. Brightness reads the same to every eye.
    bool ground = false;
    for (Collider* c : supports) ground = ground || dynamic_cast<TerrainCollider*>(c) != nullptr;
    const float level = ground || supports.size() >= 2 ? 1.f : supports.size() == 1 ? 0.55f : 0.2f;
    block.SetColor("_Color", Color{level, level, level, 1});
  }
  for (const Ref<Renderer>& r : m_Renderers)
    if (r) r->SetPropertyBlock(block);
}

// ---- death ----

void PieceDeathHandler::Awake() {
  if (auto* hub = GetComponent<EntityEventHandler>()) hub->Health.AddChangeListener(this, &PieceDeathHandler::OnChanged_Health);
}

void PieceDeathHandler::OnChanged_Health() {
  auto* hub = GetComponent<EntityEventHandler>();
  // Health may change again while the object waits out m_DestroyDelay; m_Dead keeps the sound, the
  // Death message and the removal to one time.
  if (m_Dead || !hub || hub->Health.Get() > 0) return;
  m_Dead = true;
  // Shared by all handlers: if five pieces collapse in frame 900, the first stores 900 and plays,
  // and the other four stay silent. Starting at -1 lets a collapse in frame 0 be heard.
  static std::int64_t s_LastCollapseFrame = -1;
  if (!m_Collapsing) {
    m_BreakAudio.PlayAtPosition(ItemSelectionMethod::RandomlyButExcludeLast, transform()->position());
  } else if (Time::frameCount() != s_LastCollapseFrame) {
    s_LastCollapseFrame = Time::frameCount();
    m_CollapseAudio.PlayAtPosition(ItemSelectionMethod::RandomlyButExcludeLast, transform()->position());
  }
  // Sent before the removal is asked for, so listeners run while the piece is still there to be
  // compared with their own refs.
  hub->Death.Send();
  gameObject()->scene()->Destroy(gameObject(), m_DestroyDelay);
}

}  // namespace Thornvale
