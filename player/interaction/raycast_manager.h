#pragma once
// Casts the player's view ray every frame, publishes what it hits on the hub and owns the
// "interact" request.
#include <memory>
#include <vector>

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

  // The record of a hit, written into `into`: its object, and its interactable when that is
  // present and enabled.
  static void FillData(const RaycastHit& hit, RaycastData& into);

  void Start() override;
  void Update() override;

 private:
  void On_SleepStart();
  // A record no one but this manager holds any longer, to be written again: the ray hits
  // something every frame, and each hit is published as a record of its own.
  std::shared_ptr<RaycastData> FreeRecord();

  std::vector<std::shared_ptr<RaycastData>> m_Records;
};

}  // namespace Thornvale
