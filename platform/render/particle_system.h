#pragma once
// Particle effects: sparks, smoke, fire, dust. Simulated every frame on the CPU and drawn as
// camera-facing quads.
#include <memory>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/random.h"
#include "platform/math/vector.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"

namespace Thornvale {

enum class ParticleSimulationSpace : std::uint8_t { Local, World };

struct ParticleBurst {
  float time = 0;
  int count = 10;
};

struct Particle {
  Vector3 position, velocity;
  float age = 0, lifetime = 1, size = 0.1f, rotation = 0;
  Color color = Color::white();
};

class ParticleSystem : public Component {
 public:
  // Main settings.
  float duration = 5;
  bool loop = true;
  bool playOnAwake = true;
  float startDelay = 0;
  float startLifetime = 1;
  float startSpeed = 5;
  float startSize = 0.2f;
  Color startColor = Color::white();
  Color endColor{1, 1, 1, 0};     // colour reached at the end of a particle's life
  float endSizeFactor = 1;        // size at the end of life, relative to the start
  float gravityModifier = 0;
  int maxParticles = 1000;
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::World;
  // Emission.
  float rateOverTime = 10;
  std::vector<ParticleBurst> bursts;
  // Shape: a cone around the object's forward axis.
  float shapeAngle = 25;   // degrees; 180 emits in every direction
  float shapeRadius = 0.1f;
  std::shared_ptr<Material> material;
  bool additive = false;

  // With children, every particle system below this object does the same.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, bool clear = false);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  void Emit(int count);
  // Advances the effect (the engine calls it every frame with the scaled frame time).
  void Simulate(float dt);

  bool isPlaying() const { return m_Playing; }
  bool isPaused() const { return m_Paused; }
  bool isStopped() const { return !m_Playing && m_Particles.empty(); }
  bool isEmitting() const { return m_Playing && !m_Paused && !m_EmissionDone; }
  bool IsAlive(bool withChildren = true) const;
  int particleCount() const { return static_cast<int>(m_Particles.size()); }
  const std::vector<Particle>& particles() const { return m_Particles; }
  float time() const { return m_Time; }

  void Awake() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  static const std::vector<ParticleSystem*>& allSystems();

 private:
  template <class F>
  void ForEach(bool withChildren, F&& f);
  void EmitOne();

  std::vector<Particle> m_Particles;
  Random m_Random{0x9a7c1e};
  bool m_Playing = false, m_Paused = false, m_EmissionDone = false;
  float m_Time = 0, m_EmitAccumulator = 0;
  size_t m_NextBurst = 0;
};

}  // namespace Thornvale
