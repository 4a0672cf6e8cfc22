/*
 * Ties the agent component to an entry in the active mesh's crowd. LateUpdate does the frame's
 * work in order: join if needed, step the crowd once, send changed settings, copy the crowd's
 * state back, test for arrival, then move the transform. The destination is kept here as well as
 * in the crowd, so it outlasts a change of mesh and is sent again by Join.
 */
#include "platform/nav/nav_mesh_agent.h"

#include <algorithm>

#include "platform/nav/nav_crowd.h"
#include "platform/scene/game_object.h"
#include "platform/time/time.h"

namespace Thornvale {

namespace {
// The crowd keeps a little speed while braking; below this the agent counts as standing.
constexpr float kTurnMinSpeed = 0.1f;
}

void NavMeshAgent::OnEnable() {
  s_All.push_back(this);
  Join();
}

// The destination fields are left alone, so an agent enabled again takes up its unfinished
// journey.
void NavMeshAgent::OnDisable() {
  std::erase(s_All, this);
  Leave();
}

void NavMeshAgent::Join() {
  const NavMeshDataRef& active = NavMesh::Active();
  if (!active) return;
  // An index means something only in the crowd that gave it, so a different active mesh forces a
  // fresh entry.
  if (m_Agent >= 0 && m_Mesh.lock() == active) return;
  Leave();
  NavCrowd::AgentParams p{radius, height, isStopped ? 0.f : speed, acceleration, obstacleAvoidance, avoidanceQuality};
  m_Agent = NavCrowd::Add(*active, transform()->position(), p);
  if (m_Agent < 0) return;
  m_Mesh = active;
  m_Pushed = {speed, acceleration, radius, height, obstacleAvoidance, isStopped, avoidanceQuality};
  m_TargetSent = false;
  // The new entry has no target yet; a destination already reached is not sent again.
  if (m_HasDestination && !m_Arrived) RequestTarget();
}

void NavMeshAgent::Leave() {
  // The lock fails once the mesh is gone, and its crowd with it, leaving nothing to remove.
  if (auto mesh = m_Mesh.lock(); mesh && m_Agent >= 0) NavCrowd::Remove(*mesh, m_Agent);
  m_Agent = -1;
  m_Mesh.reset();
  m_State = {};
}

void NavMeshAgent::PushParams() {
  PushedParams now{speed, acceleration, radius, height, obstacleAvoidance, isStopped, avoidanceQuality};
  if (now == m_Pushed) return;
  m_Pushed = now;
  if (auto mesh = m_Mesh.lock())
    NavCrowd::SetParams(*mesh, m_Agent,
                        {radius, height, isStopped ? 0.f : speed, acceleration, obstacleAvoidance, avoidanceQuality});
}

void NavMeshAgent::RequestTarget() {
  auto mesh = m_Mesh.lock();
  if (!mesh || m_Agent < 0) return;
  Vector3 snapped;
  m_TargetSent = NavCrowd::SetTarget(*mesh, m_Agent, m_Destination, snapped);
  // Keeping the snapped point makes remainingDistance measure to where the crowd is really
  // heading.
  if (m_TargetSent) m_Destination = snapped;
  m_State.requesting = m_TargetSent;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
  m_Destination = target;
  m_HasDestination = true;
  m_Arrived = false;
  Join();
  if (m_Agent < 0) {
    // No mesh yet: the destination waits for it (the path counts as pending).
    m_State.requesting = true;
    // True while no mesh is active; false if one is but did not take the agent. LateUpdate tries
    // to join again either way.
    return !NavMesh::Active();
  }
  RequestTarget();
  return m_TargetSent;
}

void NavMeshAgent::ResetPath() {
  m_HasDestination = false;
  m_Arrived = false;
  m_TargetSent = false;
  if (auto mesh = m_Mesh.lock()) NavCrowd::ResetTarget(*mesh, m_Agent);
  m_State.corners.clear();
  m_State.requesting = false;
}

bool NavMeshAgent::Warp(Vector3 position) {
  transform()->SetPosition(position);
  // Without leaving first, Join would return early and the crowd would keep the old place.
  Leave();
  Join();
  if (m_Agent < 0) return false;
  NavCrowd::AgentState s;
  if (NavCrowd::GetState(*m_Mesh.lock(), m_Agent, s) && updatePosition) transform()->SetPosition(s.position);
  return true;
}

bool NavMeshAgent::pathPending() const {
  return m_HasDestination && !m_Arrived && (m_State.requesting || m_Agent < 0);
}

float NavMeshAgent::remainingDistance() const {
  if (!m_HasDestination || m_Agent < 0) return 0;
  Vector3 from = transform()->position();
  if (m_Arrived || m_State.corners.empty()) return Vector3::Distance(from, m_Destination);
  // From (0,0,0) through corners (3,0,0) and (3,0,4) this sums 3 + 4 = 7.
  float d = 0;
  for (const Vector3& c : m_State.corners) {
    d += Vector3::Distance(from, c);
    from = c;
  }
  // The crowd only knows the next few corners; past them the straight line is the best guess.
  if (!m_State.cornersReachEnd) d += Vector3::Distance(from, m_Destination);
  return d;
}

void NavMeshAgent::LateUpdate() {
  Join();
  auto mesh = m_Mesh.lock();
  if (!mesh || m_Agent < 0) return;
  // The first agent to get here in a frame moves the whole crowd once.
  if (s_CrowdFrame != Time::frameCount() || s_CrowdMesh != mesh.get()) {
    s_CrowdFrame = Time::frameCount();
    s_CrowdMesh = mesh.get();
    NavCrowd::Update(*mesh, Time::deltaTime());
  }
  // Sent after the step, so a changed speed or isStopped acts from the next crowd update.
  PushParams();
  // The corners go back and forth between two kept buffers, so a steady frame allocates nothing.
  NavCrowd::AgentState s;
  s.corners.swap(m_SpareCorners);
  if (!NavCrowd::GetState(*mesh, m_Agent, s)) {
    // Takes the buffer back, or its capacity would be lost with the local state.
    m_SpareCorners.swap(s.corners);
    return;
  }
  m_State.velocity = s.velocity;
  m_State.desiredVelocity = s.desiredVelocity;
  m_State.corners.swap(s.corners);
  m_SpareCorners.swap(s.corners);
  m_State.cornersReachEnd = s.cornersReachEnd;
  m_State.partial = s.partial;
  m_State.requesting = s.target == NavCrowd::TargetState::Requesting || s.target == NavCrowd::TargetState::WaitingForPath;
  // While a path is still being sought the corners may be empty, which the test below would take
  // for arrival.
  if (m_HasDestination && !m_Arrived && !m_State.requesting && m_TargetSent) {
    const bool atEnd = m_State.cornersReachEnd && m_State.corners.size() <= 1;
    // With stoppingDistance 0 the agent still arrives within 0.05 of the end.
    if (remainingDistance() <= std::max(stoppingDistance, 0.05f) || (atEnd && m_State.corners.empty())) {
      m_Arrived = true;
      NavCrowd::ResetTarget(*mesh, m_Agent);
    }
  }
  if (updatePosition) transform()->SetPosition(s.position);
  if (updateRotation) {
    // Height is dropped so that the agent stays upright on slopes.
    Vector3 flat{s.velocity.x, 0, s.velocity.z};
    if (flat.magnitude() > kTurnMinSpeed)
      transform()->SetRotation(Quaternion::RotateTowards(transform()->rotation(), Quaternion::LookRotation(flat),
                                                         angularSpeed * Time::deltaTime()));
  }
}

}  // namespace Thornvale
