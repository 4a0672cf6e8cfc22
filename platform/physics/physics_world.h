#pragma once
// The simulation of the running engine, stepped in the fixed-step part of every frame. After
// each step it reports trigger and collision changes to the components of both objects.
// The world is created the first time a collider or body needs one.
#include <memory>

#include "platform/engine/engine.h"

namespace Thornvale {

class PhysicsWorld final : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // The running engine's world, or null when none was created yet.
  static PhysicsWorld* Current();
  // The running engine's world, added to the engine when missing. Without an engine a
  // process-wide world is used (stepped by whoever owns it, e.g. a benchmark).
  static PhysicsWorld& Ensure();

  void FixedStep(float dt) override;
  // One step: transforms in, simulate, transforms out, contact callbacks.
  void Step(float dt);
  // Only the simulation part of Step (no syncing, no callbacks): the bare cost of a step.
  void StepSimulationOnly(float dt);

  int bodyCount() const;
  int colliderCount() const;

  struct Impl;
  Impl& impl() { return *m_Impl; }

 private:
  std::unique_ptr<Impl> m_Impl;
};

}  // namespace Thornvale
