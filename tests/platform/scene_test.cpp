// Lifecycle order, deferred changes to the hierarchy, weak references and lookups.
#include <string>
#include <vector>

#include <algorithm>

#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "tests/support/fixture.h"

using namespace Thornvale;
using Thornvale::Testing::EngineTest;

namespace {

// Steps scenes frame by frame and compares the callbacks that components log with the sequence the
// engine promises. Recorder appends its id and callback name to the shared g_Calls list. A test
// clears that list just before the stretch it measures, so an exact comparison covers the calls
// since the last clear. Adding a component to an active object logs its waking at once, Start and
// the ticks come with Step, and Destroy takes effect as a step ends. The remaining tests judge
// lookups, parenting and scene loading by return values and weak references.
std::vector<std::string> g_Calls;

// The id has to come through the constructor: Awake and OnEnable can fire inside AddComponent,
// before the caller could set a field.
struct Recorder : Component {
  std::string id;
  explicit Recorder(std::string name = "r") : id(std::move(name)) {}
  void Awake() override { g_Calls.push_back(id + ".Awake"); }
  void OnEnable() override { g_Calls.push_back(id + ".OnEnable"); }
  void Start() override { g_Calls.push_back(id + ".Start"); }
  void Update() override { g_Calls.push_back(id + ".Update"); }
  void FixedUpdate() override { g_Calls.push_back(id + ".FixedUpdate"); }
  void LateUpdate() override { g_Calls.push_back(id + ".LateUpdate"); }
  void OnDisable() override { g_Calls.push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_Calls.push_back(id + ".OnDestroy"); }
};

// Creates a sibling in its first Update and destroys itself in its second.
struct Spawner : Component {
  int frames = 0;
  void Update() override {
    ++frames;
    // The child wakes inside this call but gets Start and its first ticks in the next frame,
    // although the walk over updates is still under way.
    if (frames == 1) gameObject()->scene()->CreateGameObject("spawned")->AddComponent<Recorder>("child");
    if (frames == 2) Destroy(gameObject());
  }
};

// Overrides no callback, so whatever the engine calls on it is the base class's own version.
struct Quiet : Component {};

class SceneTest : public EngineTest {
 protected:
  // The list is global and outlives each fixture, so what an earlier test logged has to go first.
  SceneTest() { g_Calls.clear(); }
};

}  // namespace

TEST_F(SceneTest, LifecycleRunsInFrameOrder) {
  GameObject* go = Create("a");
  go->AddComponent<Recorder>("a");
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  g_Calls.clear();
  // A frame of 0.02 s spans exactly one fixed step, hence the single FixedUpdate between Start and
  // Update.
  Step(1, 0.02f);
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  g_Calls.clear();
  Destroy(go);
  EXPECT_TRUE(go->IsAlive()) << "destruction waits for the end of the frame";
  Step(1, 0.02f);
  // The doomed object still ticks through its last frame, and OnDisable precedes OnDestroy. There
  // is no Start here because it ran in the first frame.
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnDisable",
                                               "a.OnDestroy"}));
}

TEST_F(SceneTest, ObjectsCreatedDuringUpdateStartNextFrameAndDestroyedOnesReadNull) {
  GameObject* go = Create("spawner");
  go->AddComponent<Spawner>();
  // The weak reference turns false once the object is gone, which the raw pointer cannot show.
  Ref<GameObject> ref(go);
  Step(1, 0.005f);  // frames shorter than the fixed step: no FixedUpdate
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
  g_Calls.clear();
  Step(1, 0.005f);
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"child.Start", "child.Update", "child.LateUpdate"}));
  EXPECT_FALSE(ref) << "the spawner destroyed itself in its second update";
  EXPECT_EQ(scene().Find("spawner"), nullptr);
  EXPECT_NE(scene().Find("spawned"), nullptr);
}

TEST_F(SceneTest, DeactivationCallsOnDisableForTheSubtreeAndAwakeWaitsForActivation) {
  GameObject* parent = Create("parent");
  // The parent goes inactive before the child exists, so the recorder is added under an inactive
  // parent and its waking is put off.
  parent->SetActive(false);
  GameObject* child = Create("child", parent->transform());
  child->AddComponent<Recorder>("c");
  EXPECT_TRUE(g_Calls.empty()) << "an inactive object does not wake";
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  g_Calls.clear();
  parent->SetActive(false);
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"c.OnDisable"}));
  // A child's own flag is untouched by its parent's state; activeInHierarchy combines the two.
  EXPECT_TRUE(child->activeSelf());
}

TEST_F(SceneTest, DisabledComponentIsNotTicked) {
  auto* r = Create()->AddComponent<Recorder>("r");
  // Disabled before any frame has run, so the empty log below also proves that Start is withheld,
  // not just the ticks.
  r->SetEnabled(false);
  g_Calls.clear();
  Step(2, 0.02f);
  EXPECT_TRUE(g_Calls.empty());
  r->SetEnabled(true);
  EXPECT_EQ(g_Calls.front(), "r.OnEnable");
}

TEST_F(SceneTest, InstantiateNamesCloneAndWakesAfterBuild) {
  // Starts at -1 so that neither the default speed of 1 nor the 7 set below can be mistaken for
  // Awake not having run.
  float seenSpeed = -1;
  struct Mover : Component {
    float speed = 1;
    float* seen = nullptr;
    void Awake() override { *seen = speed; }
  };
  // The builder runs inside Instantiate, and waking is held back until it returns. If Awake ran
  // within AddComponent, seen would still be null and speed still 1.
  Template tmpl("Crate", [&](GameObject& root) {
    auto* m = root.AddComponent<Mover>();
    m->seen = &seenSpeed;
    m->speed = 7;  // set after AddComponent, still seen by Awake
    scene().CreateGameObject("Lid", root.transform());
  });
  GameObject* copy = scene().Instantiate(tmpl, {1, 2, 3}, Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(copy->name(), "Crate(Clone)");
  EXPECT_EQ(seenSpeed, 7);
  EXPECT_NEAR(copy->transform()->position().y, 2, 1e-6);
  ASSERT_NE(copy->transform()->Find("Lid"), nullptr);
}

TEST_F(SceneTest, LookupsFollowHierarchyOrderAndActivity) {
  GameObject* a = Create("a");
  GameObject* b = Create("b", a->transform());
  GameObject* c = Create("c", b->transform());
  GameObject* d = Create("d", a->transform());
  auto* rc = c->AddComponent<Recorder>("c");
  auto* rd = d->AddComponent<Recorder>("d");
  // Switching off b hides c beneath it, leaving d as the only active recorder. With inactive
  // objects included, c comes first: the walk is depth-first, so b's subtree precedes its sibling
  // d.
  b->SetActive(false);
  EXPECT_EQ(scene().FindObjectOfType<Recorder>(), rd);
  EXPECT_EQ(scene().FindObjectOfType<Recorder>(true), rc);
  EXPECT_EQ(a->GetComponentsInChildren<Recorder>(true), (std::vector<Recorder*>{rc, rd}));
  EXPECT_EQ(a->GetComponentsInChildren<Recorder>(), (std::vector<Recorder*>{rd}));
  // Searching through transforms also reaches inactive objects, unlike the scene's Find below.
  EXPECT_EQ(a->transform()->FindDeep("c"), c->transform());
  EXPECT_EQ(scene().Find("c"), nullptr) << "Find sees active objects only";
  d->SetTag("Ladder");
  EXPECT_EQ(scene().FindGameObjectsWithTag("Ladder"), (std::vector<GameObject*>{d}));
  // The search begins at the component's own object, and needs true because c is inactive through
  // b.
  EXPECT_EQ(rc->GetComponentInParent<Recorder>(true), rc);
}

TEST_F(SceneTest, SetParentKeepsWorldPoseOrLocalValues) {
  GameObject* parent = Create("p");
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  GameObject* child = Create("c");
  child->transform()->SetPosition({10, 0, 5});
  // With true the world pose is kept and the local one recomputed: the offset (0, 0, 5) from the
  // parent becomes local (-5, 0, 0).
  child->transform()->SetParent(parent->transform(), true);
  Vector3 world = child->transform()->position();
  EXPECT_NEAR(world.x, 10, 1e-4);
  EXPECT_NEAR(world.z, 5, 1e-4);
  EXPECT_NEAR(child->transform()->localPosition().x, -5, 1e-4) << "+Z in world is -X under a 90 degree yaw";
  // With false the local values are kept instead, so local x of -5 becomes world x of -5 once
  // there is no parent.
  child->transform()->SetParent(nullptr, false);
  EXPECT_NEAR(child->transform()->position().x, -5, 1e-4);
  // Returning to the root appends the child after its former parent, which holds index 0.
  EXPECT_EQ(child->transform()->GetSiblingIndex(), 1);
  child->transform()->SetAsFirstSibling();
  EXPECT_EQ(scene().rootObjects().front(), child);
}

TEST_F(SceneTest, ComponentsWithoutTicksLeaveTheWalk) {
  Create()->AddComponent<Quiet>();
  Step(3, 0.02f);  // would crash or loop if the base ticks misbehaved
  SUCCEED();
}

TEST_F(SceneTest, ApplicationEventsReachLiveComponents) {
  struct Listener : Component {
    int paused = 0, quit = 0;
    // Counts only calls that pass true, so a resume would not raise it.
    void OnApplicationPause(bool p) override { paused += p ? 1 : 0; }
    void OnApplicationQuit() override { ++quit; }
  };
  auto* l = Create()->AddComponent<Listener>();
  engine().SetPaused(true);
  engine().Quit();
  // A second Quit must not notify again; quit stays at 1.
  engine().Quit();
  EXPECT_EQ(l->paused, 1);
  EXPECT_EQ(l->quit, 1);
}

TEST_F(SceneTest, LoadingASceneKeepsPersistentObjectsAndReportsAsyncProgress) {
  SceneManager::Register({"Menu", 1, [](Scene& s) { s.CreateGameObject("MenuCanvas"); }});
  SceneManager::Register({"Gameplay", 2, [](Scene& s) { s.CreateGameObject("Terrain"); }});
  ASSERT_TRUE(SceneManager::LoadScene("Menu"));  // outside a frame: at once
  GameObject* audio = Create("AudioManager");
  scene().DontDestroyOnLoad(audio);
  // Watches an object of the old scene, to show that loading the next one destroys it.
  Ref<GameObject> canvas(scene().Find("MenuCanvas"));
  ASSERT_TRUE(canvas);

  auto op = SceneManager::LoadSceneAsync("Gameplay");
  // Has to be set before the first Step, or the new scene could activate during the loop.
  op->allowSceneActivation = false;
  std::vector<float> progress;
  for (int i = 0; i < 5; ++i) {
    Step();
    progress.push_back(op->progress);
  }
  EXPECT_FALSE(op->isDone);
  EXPECT_FLOAT_EQ(progress.back(), 0.9f) << "held at 0.9 until activation is allowed";
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  op->allowSceneActivation = true;
  // One frame after permission is enough to finish the load and swap the scenes.
  Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1);
  EXPECT_FALSE(canvas);
  EXPECT_NE(scene().Find("Terrain"), nullptr);
  EXPECT_NE(scene().Find("AudioManager"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex, 2);
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
  EXPECT_TRUE(log.Contains("Scene 'Nowhere' couldn't be loaded because it has not been added to the build settings."));
}

// What is destroyed while it waits for its Start, or inside a build for its waking, is never
// called again; those waiting beside it still are, however often they were queued.
TEST_F(SceneTest, DestroyedWhileWaitingToStartOrWakeIsNeverCalledAndTheRestAre) {
  Create("keep")->AddComponent<Recorder>("keep");
  GameObject* gone = Create("gone");
  auto* toggled = gone->AddComponent<Recorder>("gone");
  // Off and on again: queued for Start twice.
  toggled->SetEnabled(false);
  toggled->SetEnabled(true);
  Create("after")->AddComponent<Recorder>("after");
  // Waking is held between BeginBuild and EndBuild, so asleep is destroyed while still queued for
  // it.
  scene().BeginBuild();
  GameObject* asleep = Create("asleep");
  asleep->AddComponent<Recorder>("asleep");
  Create("woken")->AddComponent<Recorder>("woken");
  scene().DestroyImmediate(asleep);
  scene().EndBuild();
  scene().DestroyImmediate(gone);
  // Drops the wake and destruction entries, leaving only what the Step below causes.
  g_Calls.clear();
  Step(1, 0.02f);
  const auto called = [](const std::string& id) {
    // rfind at position 0 tests for a prefix; the dot keeps one id from matching a longer one that
    // begins with it.
    return std::any_of(g_Calls.begin(), g_Calls.end(), [&](const std::string& c) { return c.rfind(id + ".", 0) == 0; });
  };
  EXPECT_FALSE(called("gone"));
  EXPECT_FALSE(called("asleep"));
  for (const char* id : {"keep", "after", "woken"})
    EXPECT_NE(std::find(g_Calls.begin(), g_Calls.end(), std::string(id) + ".Start"), g_Calls.end()) << id;
}

TEST_F(SceneTest, TickOrderIsTheOrderOfAddingThroughManyRemovalsAndReturns) {
  // Few removals leave holes in the walk, many make it close them up: the order is the same.
  for (int removed : {1, 4, 9}) {
    SCOPED_TRACE(removed);
    std::vector<GameObject*> objects;
    for (int i = 0; i < 10; ++i) {
      objects.push_back(Create(("o" + std::to_string(i)).c_str()));
      objects.back()->AddComponent<Recorder>("o" + std::to_string(i));
    }
    // Uses up the pending Start calls, so the later RunUpdate measures ticking alone.
    Step(1, 0.02f);
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i) {
      // With removed = 4, o1 and o3 are destroyed while o0 and o2 are switched off; o4 to o9 keep
      // their places.
      if (i < removed) {
        // Every other one goes for good; the rest come back and tick last, in the order they returned.
        if (i % 2)
          scene().DestroyImmediate(objects[static_cast<size_t>(i)]);
        else
          objects[static_cast<size_t>(i)]->SetActive(false);
      } else {
        expected.push_back("o" + std::to_string(i) + ".Update");
      }
    }
    // Counts down so that the return order differs from the creation order: for removed = 4 the
    // expected tail is o2, o0.
    for (int i = removed - 1; i >= 0; --i)
      if (i % 2 == 0) {
        objects[static_cast<size_t>(i)]->SetActive(true);
        expected.push_back("o" + std::to_string(i) + ".Update");
      }
    g_Calls.clear();
    scene().RunUpdate();
    // The leading dot matters: FixedUpdate and LateUpdate entries do not contain ".Update".
    std::erase_if(g_Calls, [](const std::string& c) { return c.find(".Update") == std::string::npos; });
    EXPECT_EQ(g_Calls, expected);
    // Clears the scene for the next round, skipping the odd ones below removed, whose pointers are
    // already dead.
    for (int i = 0; i < 10; ++i)
      if (i >= removed || i % 2 == 0) scene().DestroyImmediate(objects[static_cast<size_t>(i)]);
  }
}
