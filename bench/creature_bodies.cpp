// What the creatures' generated bodies cost: a steady headless frame of the gameplay scene (UI
// hidden) as the baseline, and the same frame with 30 creatures (20 raiders, 5 deer, 5 boars)
// around the player, their animators going through walk, run, attack, eat and hit while their
// poses follow and the recording device takes their draws, and that frame with the poses held
// still (what posing alone costs is the difference). Every case reports the heap
// allocations a frame makes (posing must make none).
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "bench/counting_allocator.h"
#include "bench/headless_game.h"
#include "bench/ratio.h"
#include "game/content/creature_models.h"
#include "game/content/creature_pose.h"
#include "game/options.h"
#include "game/scenes/scenes.h"
#include "game/systems.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/terrain.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas.h"

using namespace Thornvale;

namespace {

constexpr float kDt = 1.f / 60.f;

// Takes the attack's events the way the creatures' behaviour does.
class HitFrames : public Component, public AnimationEventReceiver {
 public:
  int heard = 0;
  void Awake() override {
    BindAnimationEvent("OnAnimationDamage", [this](const AnimationEvent&) { ++heard; });
    BindAnimationEvent("PlayAttackSounds", [this](const AnimationEvent&) { ++heard; });
  }
};

[[gnu::noinline]] void SteadyFrame(Engine& engine) { engine.Frame(kDt); }

// Every second each creature moves on to its next state; they start spread over the cycle.
void Drive(std::vector<Animator*>& animators, long long frame) {
  if (frame % 60 != 0) return;
  for (size_t i = 0; i < animators.size(); ++i) {
    Animator& a = *animators[i];
    const long long step = (frame / 60 + static_cast<long long>(i)) % 6;
    a.SetBool("Walk", step == 0 || step == 3);
    a.SetBool("Run", step == 1 || step == 2);
    a.SetBool("Eat", step == 5);
    if (step == 2) a.SetTrigger("Attack");
    if (step == 3) {
      a.SetLayerWeight(1, 0.25f);
      a.SetTrigger("Get Hit");
    }
  }
}

void Frame(benchmark::State& state, int creatures, bool posed = true) {
  Log::SetTerminalEnabled(false);
  Prefs::OpenInMemory();
  Engine engine;
  if (!BenchGame::InstallHeadless(engine, state)) return;
  BenchGame::LoadGameplay(engine);
  engine.RunFrames(30, kDt);
  for (Canvas* c : engine.scene().FindObjectsOfType<Canvas>(true)) c->SetEnabled(false);

  std::vector<Animator*> animators;
  GameObject* player = engine.scene().FindWithTag("Player");
  Terrain* terrain = Terrain::activeTerrain();
  for (int i = 0; i < creatures && player && terrain; ++i) {
    const char* kind = i < 20 ? "raider" : (i < 25 ? "deer" : "boar");
    GameObject* go = engine.scene().CreateGameObject(kind);
    // In a ring ahead of the player, in view, so every body is drawn.
    const float a = -0.6f + 1.2f * static_cast<float>(i) / static_cast<float>(creatures);
    Vector3 at = player->transform()->position() + player->transform()->rotation() * Vector3{std::sin(a) * 12, 0, std::cos(a) * 12};
    at.y = terrain->SampleHeight(at) + terrain->transform()->position().y;
    go->transform()->SetPosition(at);
    animators.push_back(Content::BuildCreatureVisual(*go, kind).animator);
    go->AddComponent<HitFrames>();
    if (!posed) go->GetComponent<Content::CreaturePose>()->SetEnabled(false);
  }
  long long frame = 0;
  // Long enough for every creature to have struck once: its receivers' buffer has grown.
  for (; frame < 420; ++frame) {
    Drive(animators, frame);
    engine.Frame(kDt);
  }

  long long frames = 0;
  const long long before = BenchAllocations::Count();
  for (auto _ : state) {
    Drive(animators, frame++);
    SteadyFrame(engine);
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(BenchAllocations::Count() - before) / static_cast<double>(frames);
  engine.Quit();
}

void NoCreatures(benchmark::State& s) { Frame(s, 0); }
void ThirtyCreatures(benchmark::State& s) { Frame(s, 30); }
void ThirtyStill(benchmark::State& s) { Frame(s, 30, false); }

// Only the bodies: 30 animators advanced by hand, with or without their poses following; the
// difference is what posing 30 creatures costs a frame.
void Bodies(benchmark::State& state, bool posed) {
  Log::SetTerminalEnabled(false);
  Engine engine;
  std::vector<Animator*> animators;
  std::vector<Content::CreaturePose*> poses;
  for (int i = 0; i < 30; ++i) {
    const char* kind = i < 20 ? "raider" : (i < 25 ? "deer" : "boar");
    GameObject* go = engine.scene().CreateGameObject(kind);
    go->transform()->SetPosition({static_cast<float>(i) * 2, 0, 0});
    animators.push_back(Content::BuildCreatureVisual(*go, kind).animator);
    go->AddComponent<HitFrames>();
    poses.push_back(go->GetComponent<Content::CreaturePose>());
  }
  long long frame = 0;
  for (; frame < 420; ++frame) {
    Drive(animators, frame);
    engine.Frame(kDt);
  }
  for (Content::CreaturePose* pose : poses) pose->SetEnabled(false);
  for (Animator* a : animators) a->SetEnabled(false);
  const long long before = BenchAllocations::Count();
  long long frames = 0;
  for (auto _ : state) {
    Drive(animators, frame++);
    for (Animator* a : animators) a->Advance(kDt);
    if (posed)
      for (Content::CreaturePose* pose : poses) pose->LateUpdate();
    benchmark::ClobberMemory();
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(BenchAllocations::Count() - before) / static_cast<double>(frames);
}

void AnimatorsOnly(benchmark::State& s) { Bodies(s, false); }
void AnimatorsAndPoses(benchmark::State& s) { Bodies(s, true); }

}  // namespace

BENCHMARK(AnimatorsOnly)->Name("ThirtyBodies/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(AnimatorsAndPoses)->Name("ThirtyBodies/posed")->Unit(benchmark::kMicrosecond);
BENCHMARK(NoCreatures)->Name("CreatureBodies/baseline")->Unit(benchmark::kMicrosecond);
// Their animators play but the poses stand still: the difference to the case above is posing.
BENCHMARK(ThirtyStill)->Name("CreatureBodies/30_drawn_unposed")->Unit(benchmark::kMicrosecond);
BENCHMARK(ThirtyCreatures)->Name("CreatureBodies/30_posed_and_drawn")->Unit(benchmark::kMicrosecond);

THORNVALE_BENCH_MAIN();
