#pragma once
// The crowd of a navigation mesh: agents that follow paths on it and steer around each other.
// NavMeshAgent is the component gameplay uses; this is the layer under it.
#include <vector>

#include "platform/math/vector.h"
#include "platform/nav/nav_mesh.h"

namespace Thornvale::NavCrowd {

struct AgentParams {
  float radius = 0.5f;
  float height = 2.f;
  float maxSpeed = 3.5f;
  float maxAcceleration = 8.f;
  bool avoidance = true;  // steer around other agents
  int avoidanceQuality = 3;  // 0 (cheapest) .. 3 (best)
};

enum class TargetState { None, Failed, Valid, Requesting, WaitingForPath, Velocity };

struct AgentState {
  Vector3 position, velocity, desiredVelocity;
  TargetState target = TargetState::None;
  // The next corners of the agent's path (at most a handful); the last is the end of the path
  // when `cornersReachEnd` is set.
  std::vector<Vector3> corners;
  bool cornersReachEnd = false;
  bool partial = false;  // the target cannot be reached; the path ends closest to it
};

// The slot of a new agent at the mesh point nearest `position`, or -1 (mesh full, no mesh near).
int Add(NavMeshData& mesh, Vector3 position, const AgentParams& params);
void Remove(NavMeshData& mesh, int agent);
void SetParams(NavMeshData& mesh, int agent, const AgentParams& params);
// Asks for a path to the mesh point nearest `target`; false when no mesh is near it.
bool SetTarget(NavMeshData& mesh, int agent, Vector3 target, Vector3& snapped);
void ResetTarget(NavMeshData& mesh, int agent);
// Moves every agent by `dt` seconds.
void Update(NavMeshData& mesh, float dt);
bool GetState(const NavMeshData& mesh, int agent, AgentState& out);
int agentCount(const NavMeshData& mesh);

}  // namespace Thornvale::NavCrowd
