#pragma once
// Turns the view: the look root pitches and rolls, the player root turns by yaw.
#include <vector>

#include "core/entity_behaviour.h"
#include "platform/math/geometry.h"
#include "platform/math/vector.h"
#include "platform/scene/live_instances.h"

namespace Thornvale {

class MouseLook : public PlayerBehaviour {
 public:
  Ref<Transform> m_LookRoot;    // the camera pivot; required
  Ref<Transform> m_PlayerRoot;  // the body; turned by yaw
  bool m_Invert = false;
  bool m_ShowLockButton = true;
  bool m_CanUnlock = true;
  float m_Sensitivity = 5.f;
  int m_SmoothSteps = 10;
  float m_SmoothWeight = 0.4f;
  float m_RollAngle = 10.f;
  float m_RollSpeed = 3.f;
  Vector2 m_DefaultLookLimits{-60.f, 90.f};

  static constexpr const char* kLockButtonLabel = "Lock Cursor (Hit 'Esc' to unlock)";
  // Screen pixels from the top left. The button is drawn on an overlay canvas of its own, made
  // the first time it is shown, and clicked through the scene's event system.
  static Rect LockButtonRect();
  bool lockButtonShown() const;
  GameObject* lockButtonObject() const { return m_LockButton.get(); }

  Vector2 lookAngles() const { return m_LookAngles; }
  Vector2 currentMouseLook() const { return m_CurrentMouseLook; }

  void Start() override;
  void OnDestroy() override;
  void Update() override;
  void OnDisable() override;

 private:
  void ShowLockButton(bool shown);
  GameObject* BuildLockButton();

  void OnChanged_InventoryState();
  void LookAround();
  void SetCursorLocked(bool locked);

  float m_CurrentRollAngle = 0;
  bool m_InventoryIsOpen = false;
  // Esc that closed the inventory this frame must not unlock the cursor it just locked.
  long long m_InventoryClosedFrame = -1;
  Vector2 m_LookAngles;  // pitch, yaw in degrees
  long long m_LastLookFrame = -1;
  Vector2 m_CurrentMouseLook;
  Vector2 m_SmoothMove;
  std::vector<Vector2> m_SmoothBuffer;
  Ref<GameObject> m_LockButton;
  LiveInstances<MouseLook> m_Live{this};  // for the settings and builders that reach every one
};

}  // namespace Thornvale
