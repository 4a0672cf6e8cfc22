// Physics hot paths against Bullet's bare step of the same world, measured in the same run:
//   PhysicsStep200: a whole step of 200 moving bodies in an arena (transforms in, simulate,
//     transforms out, contact callbacks) against the simulation alone;
//   CharacterControllerMove: one Move of the player's capsule walking round the arena among
//     those bodies, against one bare step of that world.
// The bodies float without gravity and bounce off walls and each other without losing speed,
// so every step costs the same however long the benchmark runs: nothing settles or sleeps.
#include <cmath>
#include <memory>
#include <vector>

#include "bench/ratio.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

using namespace Thornvale;

namespace {

constexpr int kBodies = 200;
constexpr float kStep = 0.02f;
constexpr float kArena = 24;  // metres per side

// Counts contacts, so the step's callbacks reach a listener on every body.
struct ContactCounter final : Component {
  int contacts = 0;
  void OnCollisionEnter(const Collision&) override { ++contacts; }
  void OnCollisionExit(const Collision&) override { ++contacts; }
};

struct Arena {
  Engine engine;
  CharacterController* player = nullptr;
  PhysicsWorld* world = nullptr;
  std::vector<Rigidbody*> bodies;

  // Shown beside the timings: the world stayed as busy as it started.
  void Report(benchmark::State& state) const {
    int moving = 0;
    for (const Rigidbody* b : bodies) moving += !b->IsSleeping() && b->velocity().magnitude() > 1.f;
    state.counters["moving"] = moving;
  }

  Arena() {
    Log::SetTerminalEnabled(false);
    Scene& scene = engine.scene();
    auto block = [&](Vector3 at, Vector3 size) {
      GameObject* go = scene.CreateGameObject("Block");
      go->transform()->SetPosition(at);
      auto* box = go->AddComponent<BoxCollider>();
      box->SetSize(size);
      box->SetBounciness(1);
      box->SetFriction(0);
    };
    const float h = kArena * 0.5f;
    block({0, -0.5f, 0}, {kArena + 2, 1, kArena + 2});
    block({0, 10.5f, 0}, {kArena + 2, 1, kArena + 2});
    block({h + 0.5f, 5, 0}, {1, 10, kArena});
    block({-h - 0.5f, 5, 0}, {1, 10, kArena});
    block({0, 5, h + 0.5f}, {kArena, 10, 1});
    block({0, 5, -h - 0.5f}, {kArena, 10, 1});

    Random random(7);
    for (int i = 0; i < kBodies; ++i) {
      GameObject* go = scene.CreateGameObject("Body");
      // Above head height, so the walking capsule meets the few that come down to it.
      go->transform()->SetPosition({random.Range(-h + 1, h - 1), random.Range(2.5f, 9.5f), random.Range(-h + 1, h - 1)});
      Collider* shape;
      if (i % 2) {
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize({0.5f, 0.5f, 0.5f});
        shape = box;
      } else {
        auto* ball = go->AddComponent<SphereCollider>();
        ball->SetRadius(0.3f);
        shape = ball;
      }
      shape->SetBounciness(1);
      shape->SetFriction(0);
      auto* body = go->AddComponent<Rigidbody>();
      body->SetUseGravity(false);
      body->SetVelocity(random.OnUnitSphere() * 3.f);
      bodies.push_back(body);
      go->AddComponent<ContactCounter>();
    }

    GameObject* p = scene.CreateGameObject("Player");
    player = p->AddComponent<CharacterController>();
    player->SetCenter({0, 1, 0});
    player->SetRadius(0.4f);
    world = PhysicsWorld::Current();
    world->Step(kStep);  // shapes and bodies enter the world outside the measurement
  }
};

void PhysicsStep_Baseline(benchmark::State& state) {
  Arena arena;
  for (auto _ : state) arena.world->StepSimulationOnly(kStep);
  state.SetItemsProcessed(state.iterations() * kBodies);
  arena.Report(state);
}

void PhysicsStep_Step(benchmark::State& state) {
  Arena arena;
  for (auto _ : state) arena.world->Step(kStep);
  state.SetItemsProcessed(state.iterations() * kBodies);
  arena.Report(state);
}

void CharacterMove_Baseline(benchmark::State& state) {
  Arena arena;
  for (auto _ : state) arena.world->StepSimulationOnly(kStep);
}

// Walks a circle of 8 m at 4 m/s, hugging the ground as the movement controller does.
void CharacterMove_Move(benchmark::State& state) {
  Arena arena;
  const float dt = 1.f / 60.f, speed = 4.f, radius = 8.f;
  float angle = 0;
  arena.player->transform()->SetPosition({radius, 0.05f, 0});
  unsigned flags = 0;
  for (auto _ : state) {
    angle += speed * dt / radius;
    Vector3 heading{-std::sin(angle), 0, std::cos(angle)};
    flags |= arena.player->Move(heading * (speed * dt) + Vector3{0, -dt, 0});
  }
  benchmark::DoNotOptimize(flags);
  if (!(flags & CollisionBelow)) state.SkipWithError("the capsule never touched the ground");
}

}  // namespace

BENCHMARK(PhysicsStep_Baseline)->Name("PhysicsStep200/baseline");
BENCHMARK(PhysicsStep_Step)->Name("PhysicsStep200/step");
BENCHMARK(CharacterMove_Baseline)->Name("CharacterControllerMove/baseline");
BENCHMARK(CharacterMove_Move)->Name("CharacterControllerMove/move");

THORNVALE_BENCH_MAIN();
