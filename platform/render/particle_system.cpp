/*
 * Runs particle effects frame by frame: Update passes the frame time to Simulate, which ages and
 * moves the live particles, drops the expired ones and then emits new ones through EmitOne.
 * Emission follows m_Time, m_NextBurst and m_EmitAccumulator, which Play resets when it starts a
 * stopped effect. Particles outlive emission, so a stopped system keeps simulating what it has
 * left unless it is paused or cleared.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/render/registry.h"
#include "platform/scene/game_object.h"
#include "platform/time/time.h"

namespace Thornvale {

void ParticleSystem::Awake() {
  if (playOnAwake) m_Playing = true;
}
void ParticleSystem::OnEnable() { RenderRegistry<ParticleSystem>::Add(this); }
void ParticleSystem::OnDisable() { RenderRegistry<ParticleSystem>::Remove(this); }
const std::vector<ParticleSystem*>& ParticleSystem::allSystems() { return RenderRegistry<ParticleSystem>::items(); }

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  for (ParticleSystem* ps : GetComponentsInChildren<ParticleSystem>(true)) f(*ps);
}

void ParticleSystem::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& ps) {
    // A paused effect still counts as playing, so Play resumes it where it was; after Stop or a
    // finished run it starts again from time 0.
    if (!ps.m_Playing || ps.m_EmissionDone) {
      ps.m_Time = 0;
      ps.m_NextBurst = 0;
      ps.m_EmitAccumulator = 0;
      ps.m_EmissionDone = false;
    }
    ps.m_Playing = true;
    ps.m_Paused = false;
  });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForEach(withChildren, [clear](ParticleSystem& ps) {
    ps.m_Playing = false;
    ps.m_Paused = false;
    if (clear) ps.m_Particles.clear();
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& ps) { ps.m_Paused = true; });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& ps) { ps.m_Particles.clear(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  auto alive = [](const ParticleSystem& ps) { return ps.m_Playing || !ps.m_Particles.empty(); };
  if (!withChildren) return alive(*this);
  for (ParticleSystem* ps : GetComponentsInChildren<ParticleSystem>(true))
    if (alive(*ps)) return true;
  return false;
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(m_Particles.size()) >= maxParticles) return;
  Particle p;
  Vector2 disc = m_Random.InsideUnitCircle() * shapeRadius;
  Vector3 localPos{disc.x, disc.y, 0};
  float spread = std::clamp(shapeAngle, 0.f, 180.f) * 3.14159265f / 180.f;
  // A direction inside the cone around +Z.
  float cosMax = std::cos(spread);
  // Picking z evenly between cosMax and 1 spreads the directions evenly over the cone's cap, where
  // an evenly picked angle would crowd the axis; at 180 degrees z runs from -1 to 1.
  float z = cosMax + (1 - cosMax) * m_Random.Value();
  float phi = m_Random.Value() * 6.2831853f;
  float r = std::sqrt(std::max(0.f, 1 - z * z));
  Vector3 localDir{r * std::cos(phi), r * std::sin(phi), z};
  Transform* t = transform();
  // World particles take the object's pose once, at birth, and stay behind when it moves.
  if (simulationSpace == ParticleSimulationSpace::World) {
    p.position = t->TransformPoint(localPos);
    p.velocity = t->TransformDirection(localDir) * startSpeed;
  } else {
    p.position = localPos;
    p.velocity = localDir * startSpeed;
  }
  p.lifetime = std::max(0.01f, startLifetime);
  p.size = startSize;
  p.color = startColor;
  p.rotation = m_Random.Value() * 6.2831853f;
  m_Particles.push_back(p);
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
  if (m_Paused || dt <= 0) return;
  const Vector3 gravity{0, -9.81f * gravityModifier, 0};
  for (auto& p : m_Particles) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(m_Particles, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!m_Playing || m_EmissionDone) return;
  float before = m_Time;
  m_Time += dt;
  if (m_Time < startDelay) return;
  // Time spent in the delay emits nothing: with startDelay 1, m_Time going from 0.75 to 1.25 gives
  // active 0.25 and activeBefore 0, so a rate of 10 adds 2.5, two particles come out and 0.5 waits
  // for the next step.
  float active = m_Time - startDelay, activeBefore = std::max(0.f, before - startDelay);
  // Bursts need ascending times, as the loop stops at the first one not yet due.
  for (; m_NextBurst < bursts.size() && bursts[m_NextBurst].time <= active; ++m_NextBurst)
    Emit(bursts[m_NextBurst].count);
  m_EmitAccumulator += rateOverTime * (active - activeBefore);
  int n = static_cast<int>(m_EmitAccumulator);
  m_EmitAccumulator -= static_cast<float>(n);
  Emit(n);
  if (active >= duration) {
    if (loop) {
      // The overshoot is kept and the delay is not played again: delay 1, duration 5 and active
      // 5.25 give m_Time 1.25.
      m_Time = startDelay + std::fmod(active, std::max(duration, 1e-3f));
      m_NextBurst = 0;
    } else {
      m_EmissionDone = true;
      m_Playing = false;
    }
  }
}

}  // namespace Thornvale
