#pragma once
// Everything the player can build is a scene object with a BuildingPiece on its root: a
// translucent preview that follows the aim, or a placed piece that snaps to sockets, belongs to a
// group ("Building"), stands on what supports it and dies with the piece it was attached on.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/sound_player.h"
#include "items/item_data.h"
#include "platform/math/geometry.h"
#include "platform/math/quaternion.h"
#include "platform/physics/layers.h"
#include "platform/scene/component.h"
#include "platform/scene/template.h"

namespace Thornvale {

class BuildingHolder;
class Collider;
class EntityEventHandler;
class Material;
class Renderer;
class Socket;

enum class BuildingSpace {
  None = 0,
  Foundation = 1,
  Pillar = 2,
  Wall = 5,
  Floor = 10,
  Roof = 15,
  OuterStairs = 20,
  InnerStairs = 25,
  Door = 30,
  Window = 35
};
enum class PieceState { Preview = 0, Placed = 1 };

// What a template authors on its piece; previews and looks carry a copy of it.
struct PieceAuthoring {
  std::string m_PieceName;
  std::vector<RequiredItem> m_RequiredItems;
  Vector3 m_RotationAxis{0, 0, 1};
  ::Thornvale::Bounds m_Bounds;
  BuildingSpace m_NeededSpace = BuildingSpace::None;
  std::vector<BuildingSpace> m_SpacesToOccupy;
  bool m_RequiresSockets = false;
  float m_OutOfGroundHeight = 0;
  bool m_AllowUnderTerrainMovement = false;
  bool m_CheckStability = true;
  LayerMask m_StabilityCheckMask;
  std::vector<::Thornvale::Bounds> m_StabilityBoxes;
  bool m_EnableTP = false;
  ::Thornvale::Bounds m_TPBox;
  SoundPlayer m_BuildAudio;
  TemplateRef m_PlacementFX;
  std::shared_ptr<Material> m_PreviewMat;
  // The template a placed copy is made from (the wheel's entries and previews carry it).
  TemplateRef m_Template;
};

class BuildingPiece : public Component, public PieceAuthoring {
 public:
  BuildingHolder* Building() const { return m_Building.get(); }
  void SetBuilding(BuildingHolder* holder);
  BuildingPiece* AttachedOn() const { return m_AttachedOn.get(); }
  void SetAttachedOn(BuildingPiece* piece) { m_AttachedOn.Reset(piece); }
  const std::string& Name() const { return m_PieceName; }
  const std::vector<RequiredItem>& RequiredItems() const { return m_RequiredItems; }
  Vector3 RotationAxis() const { return m_RotationAxis; }
  BuildingSpace NeededSpace() const { return m_NeededSpace; }
  const std::vector<BuildingSpace>& SpacesToOccupy() const { return m_SpacesToOccupy; }
  bool RequiresSockets() const { return m_RequiresSockets; }
  float OutOfGroundHeight() const { return m_OutOfGroundHeight; }
  bool AllowUnderTerrainMovement() const { return m_AllowUnderTerrainMovement; }
  bool TerrainProtection() const { return m_EnableTP; }
  PieceState State() const { return m_State; }
  const std::vector<Ref<Socket>>& Sockets() const { return m_Sockets; }
  const std::vector<Ref<Renderer>>& Renderers() const { return m_Renderers; }
  const std::vector<Ref<Collider>>& Colliders() const { return m_Colliders; }
  // The `Bounds` property: centre = position + the local centre turned and scaled by the piece,
  // size unrotated.
  ::Thornvale::Bounds WorldBounds() const;
  // A local box of this piece in the world: centre and orientation follow the piece.
  Vector3 WorldCenter(const ::Thornvale::Bounds& local) const;

  void SetState(PieceState state);
  // True when at least one solid collider that is not the piece's own lies in a stability box;
  // `colliders` lists them in the order found. A piece without stability boxes counts as supported.
  bool HasSupport(std::vector<Collider*>& colliders);
  // Of the pieces among `supports`, the one it rests on: the lowest-topped, so a roof touching a
  // floor from above is not taken for what holds the floor up. Null when only the ground holds it.
  BuildingPiece* RestingOn(const std::vector<Collider*>& supports) const;
  bool IsBlockedByTerrain();
  bool HasCollider(const Collider* collider) const;
  // Every slot of every renderer gets `material` (the preview look); RestoreMaterials undoes it.
  void SetMaterials(const std::shared_ptr<Material>& material);
  void RestoreMaterials();
  // The piece it stood on died, or its own support went: it dies too.
  void On_SocketDeath();
  // Kills the piece whatever its resistance: a finite blow first, then health set to 0 directly.
  static void Kill(EntityEventHandler& hub);
  // Records the placed piece for the saved game.
  void Save();

  // Shows how well the piece is held while the building wheel is open: 1 = on the ground or on
  // several supports, down to 0 = nothing below. Brightness and a stripe pattern, not hue alone.
  void ShowSupport(bool shown);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  static constexpr const char* kNullColliderError = "A collider was found null in the collider list!";
  // At most this many pieces test their support in one frame; with more pieces standing, each
  // waits its turn (every ceil(pieces / budget) frames), so a town costs a frame no more than a
  // hut. Collapses that follow a destroyed piece do not wait: they go by the attachment chain.
  static constexpr int kChecksPerFrame = 8;
  // Placed pieces that test their support, and the frames between one piece's tests.
  static int CheckedPieces() { return s_CheckedPieces; }
  static int CheckPeriod() { return 1 + (s_CheckedPieces - 1) / kChecksPerFrame; }

 private:
  void Initialize();
  void Subscribe();
  void Unsubscribe();

  Ref<BuildingHolder> m_Building;
  Ref<BuildingPiece> m_AttachedOn;
  Ref<EntityEventHandler> m_SubscribedHub;
  std::vector<std::vector<std::shared_ptr<Material>>> m_InitialMaterials;
  std::vector<Ref<Socket>> m_Sockets;
  PieceState m_State = PieceState::Preview;
  std::vector<Ref<Collider>> m_Colliders;
  std::vector<Ref<Renderer>> m_Renderers;
  bool m_Initialized = false;
  bool m_Dying = false;
  bool m_ShowingSupport = false;
  bool m_Counted = false;
  std::int64_t m_NextCheckFrame = 0;
  static inline int s_CheckedPieces = 0;
  static inline int s_ChecksLeft = 0;
  static inline std::int64_t s_BudgetFrame = -1;
  static inline std::int64_t s_Turn = 0;
};

// The end of a piece: when its health reaches 0 it tells its hub `Death` (the pieces attached on
// it follow), plays its breaking sound and is removed.
class PieceDeathHandler : public Component {
 public:
  float m_DestroyDelay = 0;
  SoundPlayer m_BreakAudio;
  // Played instead when the piece falls because what held it went (once a frame however many fall).
  SoundPlayer m_CollapseAudio;

  void MarkCollapsing() { m_Collapsing = true; }
  void Awake() override;

 private:
  void OnChanged_Health();
  bool m_Dead = false;
  bool m_Collapsing = false;
};

}  // namespace Thornvale
