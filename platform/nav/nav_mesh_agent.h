#pragma once
// Moves its object along the active navigation mesh towards a destination: accelerating to its
// speed, turning at its angular speed, slowing to stop within its stopping distance, and steering
// around the other agents of the mesh. An agent made before the mesh is ready joins it when it
// is, and then heads for the destination it was given.
#include <memory>
#include <vector>

#include "platform/math/vector.h"
#include "platform/nav/nav_mesh.h"
#include "platform/scene/component.h"

namespace Thornvale {

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;          // metres per second
  float acceleration = 8.f;    // metres per second²
  float angularSpeed = 120.f;  // degrees per second
  float stoppingDistance = 0;  // metres from the destination where it stops
  float radius = 0.5f;
  float height = 2.f;
  bool updatePosition = true;  // the agent moves the transform
  bool updateRotation = true;  // and turns it to face where it goes
  bool obstacleAvoidance = true;
  int avoidanceQuality = 3;    // 0..3
  bool isStopped = false;      // holds the agent where it is, keeping the destination

  // False when there is no mesh near the destination (once the mesh is ready).
  bool SetDestination(Vector3 target);
  Vector3 destination() const { return m_Destination; }
  void ResetPath();
  // Moves the agent to the mesh point nearest `position` at once; keeps its destination.
  bool Warp(Vector3 position);

  bool hasPath() const { return m_HasDestination && !m_State.corners.empty(); }
  bool pathPending() const;
  bool isOnNavMesh() const { return m_Agent >= 0; }
  // Along the path to the destination; 0 without one.
  float remainingDistance() const;
  Vector3 velocity() const { return m_State.velocity; }
  Vector3 desiredVelocity() const { return m_State.desiredVelocity; }
  // The next corners of the path (the end last), for drawing.
  const std::vector<Vector3>& steeringCorners() const { return m_State.corners; }
  bool pathPartial() const { return m_State.partial; }

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  static const std::vector<NavMeshAgent*>& all() { return s_All; }

 private:
  void Join();
  void Leave();
  void PushParams();
  void RequestTarget();

  std::weak_ptr<NavMeshData> m_Mesh;
  int m_Agent = -1;
  Vector3 m_Destination;
  bool m_HasDestination = false;
  bool m_TargetSent = false;
  bool m_Arrived = false;
  struct PushedParams {
    float speed, acceleration, radius, height;
    bool avoidance, stopped;
    int quality;
    bool operator==(const PushedParams&) const = default;
  } m_Pushed{};
  struct StateCopy {
    Vector3 velocity, desiredVelocity;
    std::vector<Vector3> corners;
    bool cornersReachEnd = false, partial = false, requesting = false;
  } m_State;
  std::vector<Vector3> m_SpareCorners;

  static inline std::vector<NavMeshAgent*> s_All;
  static inline std::int64_t s_CrowdFrame = -1;
  static inline const NavMeshData* s_CrowdMesh = nullptr;
};

}  // namespace Thornvale
