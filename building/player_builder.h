#pragma once
// Placement by the player: with the building plan in hand he picks a piece in the building wheel,
// sees a green or red preview of it where he aims (snapped to a socket when one is aimed at), turns
// it and places it, paying its materials; a placeable item (campfire, box, bed...) is itself the
// piece and placing it uses up one unit.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "building/piece_look.h"
#include "core/entity_behaviour.h"
#include "platform/math/color.h"
#include "platform/physics/layers.h"
#include "platform/scene/template.h"

namespace Thornvale {

class AudioSource;
class BuildingPiece;
class Collider;
class Socket;

// Fades a colour's alpha between a minimum and a maximum, one half-cycle per start.
class AlphaPulse {
 public:
  AlphaPulse() = default;
  AlphaPulse(Color c, float min, float max) : m_ToPulse(c), m_PulseMin(min), m_PulseMax(max) {}
  void StartPulse(float duration, float now);
  // Advances the running pulse; returns the colour with its alpha now.
  Color Update(float now);
  bool IsLerping() const { return m_IsLerping; }
  Color& color() { return m_ToPulse; }

 private:
  Color m_ToPulse{1, 1, 1, 1};
  bool m_IsLerping = false;
  bool m_PulsingAtMax = false;
  float m_PulseMin = 0.4f, m_PulseMax = 0.9f, m_LerpDuration = 2, m_StartTime = 0, m_From = 0, m_Target = 0;
};

class BuildingHelpers {
 public:
  LayerMask m_BuildingPieceMask = LayerMask::Of(LayerMask::Building);
  LayerMask m_FreePlacementMask = LayerMask::Of(LayerMask::Default) | LayerMask::Of(LayerMask::Building) |
                                  LayerMask::Of(LayerMask::Terrain);
  int m_BuildRange = 7;
  bool m_UsePulseEffect = true;
  bool m_PulseWhenSnapped = true;
  float m_PulseEffectDuration = 2;
  float m_PulseMin = 0.4f;
  float m_PulseMax = 0.9f;

  BuildingPiece* CurrentPreviewPiece() const { return m_CurrentPreviewPiece.get(); }
  bool HasSocket() const { return m_HasSocket; }
  void SetHasSocket(bool v) { m_HasSocket = v; }
  bool PlacementAllowed() const { return m_PlacementAllowed; }
  Color PreviewColor() const { return m_PreviewColor; }
  void SetPreviewColor(Color c) { m_PreviewColor = c; }
  float RotationOffset() const { return m_RotationOffset; }
  void SetRotationOffset(float v) { m_RotationOffset = v; }
  Socket* LastValidSocket() const { return m_LastValidSocket.get(); }

  void Initialize(Transform* t, PlayerEventHandler* player, AudioSource* audioSource);
  // `entry` is a wheel entry or a placeable's look; the preview is a look of its template.
  void SpawnPreview(const BuildingPiece& entry);
  void ClearPreview();
  bool PreviewExists() const { return static_cast<bool>(m_CurrentPreview); }
  void LookForSnaps();
  void HandleSnapPreview(const std::vector<Collider*>& colliders);
  bool RaycastAndPlace();
  void HandleFreePreview();
  void ManagePreview();
  void ManageCollision();
  void UpdatePreviewColor();
  void ApplyPulse();
  // Places one piece at the preview's pose and returns it (null without a preview).
  BuildingPiece* PlacePiece();

  static constexpr float kMaxSnapAngle = 35;

 private:
  Quaternion FreeRotation() const;
  void NewGroup(BuildingPiece& piece);

  Ref<BuildingPiece> m_CurrentPreviewPiece;
  Ref<GameObject> m_CurrentPreview;
  Ref<Socket> m_LastValidSocket;
  bool m_HasSocket = false;
  bool m_PlacementAllowed = true;
  Color m_PreviewColor{0, 1, 0, 0.6f};
  float m_RotationOffset = 0;
  Ref<Transform> m_Transform;
  Ref<PlayerEventHandler> m_Player;
  AlphaPulse m_Pulse;
  std::shared_ptr<const Template> m_CurrentPrefab;
  std::string m_CurrentPrefabName;
  std::vector<Collider*> m_Found;
};

class PlayerBuilder : public PlayerBehaviour {
 public:
  BuildingHelpers m_BuildingHelpers;
  // Degrees per second of rotate input.
  float m_RotationSpeed = 120;
  Ref<AudioSource> m_AudioSource;
  // The looks placeable items turn into, by the item's world object name (made when first equipped).
  std::map<std::string, LazyPieceLook> m_Placeables;

  bool Try_Place();
  bool Try_RotateObject(float rotationSign);
  void OnChanged_EquippedItem();
  void OnChanged_SelectedBuildable();
  void UpdatePreview();
  bool HasRequiredItems() const;
  bool CanPlace() const { return m_BuildingHelpers.PlacementAllowed(); }
  BuildingPiece* SelectedPiece() const { return m_SelectedPiece.get(); }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static constexpr const char* kMissingMaterials = "You don't have all the required materials: ";
  static constexpr const char* kMissingMaterialsLevel2 =
      "You don't have all the required materials select Axe cut down trees and collect Log: ";
  static constexpr const char* kPlacedLog = "object placed";

 private:
  void Check_Object_Place(const BuildingPiece& placed);
  bool Equipped(const char* property) const;

  Ref<BuildingPiece> m_SelectedPiece;
  bool m_Started = false;
};

}  // namespace Thornvale
