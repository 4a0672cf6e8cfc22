// Timed step sequences: waits of each kind, time scale, stopping.
#include <vector>

#include "platform/time/time.h"
#include "tests/support/fixture.h"

using namespace Thornvale;
using Thornvale::Testing::EngineTest;

namespace {

// Runs coroutine tasks over stepped frames and checks when they resume and when they are dropped.
// Sequencer's tasks suspend on a wait, then leave a time in marks or a count in steps.
// StartCoroutine runs a task up to its first wait, and later steps resume it. Tasks belong to the
// component's object: deactivating or destroying it removes them, which the scheduler's Count
// shows.
struct Sequencer : Component {
  std::vector<float> marks;
  int steps = 0;
  Coroutine self;

  Task C_Seconds(float s) {
    co_await WaitForSeconds{s};
    marks.push_back(Time::time());
  }
  Task C_Realtime(float s) {
    co_await WaitForSecondsRealtime{s};
    marks.push_back(Time::realtimeSinceStartup());
  }
  Task C_Count() {
    while (true) {
      ++steps;
      co_await NextFrame{};
    }
  }
  Task C_StopsItself() {
    // This first wait lets StartCoroutine return, so the caller can store the handle in self
    // before it is used below.
    co_await NextFrame{};
    ++steps;
    StopCoroutine(self);
    co_await NextFrame{};
    ++steps;  // never reached
  }
  Task C_Child() {
    co_await WaitForSeconds{0.1f};
    ++steps;
  }
  Task C_Parent() {
    co_await C_Child();
    marks.push_back(Time::time());
  }
};

class TasksTest : public EngineTest {
 protected:
  Sequencer* seq = Create("seq")->AddComponent<Sequencer>();
};

}  // namespace

TEST_F(TasksTest, WaitForSecondsUsesScaledTimeAndRealtimeDoesNot) {
  Time::SetTimeScale(0.01f);  // paused
  seq->StartCoroutine(seq->C_Seconds(0.05f));
  seq->StartCoroutine(seq->C_Realtime(0.5f));
  StepSeconds(1.0f);
  ASSERT_EQ(seq->marks.size(), 1u) << "only the real-time wait has finished after 1 s of paused time";
  EXPECT_NEAR(seq->marks[0], 0.5f, 0.021f);
  // 5.1 s in all at scale 0.01 is 0.051 s of game time, just past the 0.05 s wait.
  StepSeconds(4.1f);
  ASSERT_EQ(seq->marks.size(), 2u) << "0.05 s of game time passes after 5 s at scale 0.01";
  EXPECT_NEAR(seq->marks[1], 0.05f, 0.001f);
  // The scale is static state, so it is put back for later tests.
  Time::SetTimeScale(1);
}

TEST_F(TasksTest, StopByHandleAndOnDeactivation) {
  Coroutine c = seq->StartCoroutine(seq->C_Count());
  EXPECT_EQ(seq->steps, 1) << "a task runs at once until its first wait";
  Step(2);
  EXPECT_EQ(seq->steps, 3);
  seq->StopCoroutine(c);
  Step(2);
  EXPECT_EQ(seq->steps, 3);

  seq->StartCoroutine(seq->C_Count());
  seq->StartCoroutine(seq->C_Count());
  seq->gameObject()->SetActive(false);
  EXPECT_EQ(scene().tasks().Count(), 0u) << "deactivating the object stops all its tasks";
  // Active again, so the refusal below is down to the empty task and not to an inactive owner.
  seq->gameObject()->SetActive(true);
  EXPECT_FALSE(seq->StartCoroutine(Task{})) << "an empty task is not started";
}

TEST_F(TasksTest, TaskStoppedFromInsideEndsCleanly) {
  seq->self = seq->StartCoroutine(seq->C_StopsItself());
  Step(3);
  EXPECT_EQ(seq->steps, 1);
  EXPECT_EQ(scene().tasks().Count(), 0u);
}

TEST_F(TasksTest, DestroyingTheOwnerStopsItsTasks) {
  seq->StartCoroutine(seq->C_Count());
  Destroy(seq->gameObject());
  // Destroy is deferred, so the tasks are checked after the frame has ended.
  Step(1);
  EXPECT_EQ(scene().tasks().Count(), 0u);
}

TEST_F(TasksTest, AwaitingATaskResumesWhenTheChildEnds) {
  seq->StartCoroutine(seq->C_Parent());
  StepSeconds(0.2f);
  EXPECT_EQ(seq->steps, 1);
  ASSERT_EQ(seq->marks.size(), 1u);
  // The child's 0.1 s wait ends on a frame boundary, so the tolerance allows for about a frame
  // either way.
  EXPECT_NEAR(seq->marks[0], 0.12f, 0.021f);
}

TEST_F(TasksTest, WaitForFixedUpdateAndUntil) {
  int fixed = 0;
  bool flag = false, reached = false;
  struct Runner : Component {};
  auto* r = Create()->AddComponent<Runner>();
  // State comes in as parameters because a coroutine does not keep its lambda's captures alive:
  // the closure dies with this statement, while parameters live in the coroutine frame.
  r->StartCoroutine([](int& n) -> Task {
    for (;;) {
      co_await WaitForFixedUpdate{};
      ++n;
    }
  }(fixed));
  r->StartCoroutine([](bool& f, bool& out) -> Task {
    co_await WaitUntil{[&f] { return f; }};
    out = true;
  }(flag, reached));
  Step(5, 0.04f);  // two fixed steps of 0.02 per frame
  // Five frames of 0.04 s hold two fixed steps each.
  EXPECT_EQ(fixed, 10);
  EXPECT_FALSE(reached);
  flag = true;
  Step(1);
  EXPECT_TRUE(reached);
}

TEST_F(TasksTest, APredicateMayStartAndStopTasks) {
  // Starting tasks from inside a wait's predicate grows the scheduler's list mid-pass.
  int started = 0;
  seq->StartCoroutine([](Sequencer* s, int& n) -> Task {
    co_await WaitUntil{[s, &n] {
      for (int i = 0; i < 50; ++i) s->StartCoroutine(s->C_Count());
      // True on the third check; the count staying at 3 after four frames shows that a finished
      // wait is not polled again.
      return ++n >= 3;
    }};
  }(seq, started));
  Step(4);
  EXPECT_EQ(started, 3);
  // The counting tasks never end by themselves, so stopping them must bring Count to zero.
  seq->StopAllCoroutines();
  EXPECT_EQ(scene().tasks().Count(), 0u);
}
