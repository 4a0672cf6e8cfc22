#pragma once
// Casts the player's view ray every frame, publishes what it hits on the hub and owns the
// "interact" request.
#include "core/entity_behaviour.h"
#include "core/raycast_data.h"
#include "platform/physics/physics.h"

namespace Thornvale {

class Camera;

class RaycastManager : public PlayerBehaviour {
 public:
  Ref<Camera> m_WorldCamera;
  float m_RayLength = 1.5f;
  float m_TooCloseThreeshold = 1.f;
  LayerMask m_LayerMask = Physics::DefaultRaycastLayers;

  bool Try_InteractOnce();

  // The record of a hit: its object, and its interactable when that is present and enabled.
  static std::shared_ptr<const RaycastData> MakeData(const RaycastHit& hit);

  void Start() override;
  void Update() override;

 private:
  void On_SleepStart();
};

}  // namespace Thornvale
