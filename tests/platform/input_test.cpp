/*
 * Raw key, mouse, gamepad, touch and text events are pushed into InputFeed, a frame is advanced
 * with Step, and the outcome is read from Input. The order matters: a check after a Step describes
 * that frame, with the events fed before it. Touches pass through the controls registered with
 * TouchControls, while JSON timelines supply events by frame or time in place of the feed calls.
 * All of this state is reached through static or free functions, so it outlasts a test unless it
 * is cleared.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "platform/data/json.h"
#include "platform/input/input.h"
#include "platform/input/input_driver.h"
#include "platform/input/scripted_input.h"
#include "platform/input/touch_controls.h"
#include "platform/time/time.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

// Clears the shared input state both before and after each test, so a test neither inherits held
// keys or controls nor leaves them to tests that use another fixture.
class InputTest : public Testing::EngineTest {
 protected:
  InputTest() {
    InputFeed::Reset();
    TouchControls::Clear();
    InputDriver::Ensure();
  }
  ~InputTest() override {
    // A test may end with its timeline still playing, so it is stopped before the controls and the
    // feed are cleared.
    StopScriptedInput();
    TouchControls::Clear();
    InputFeed::Reset();
  }
  void Play(const char* json) {
    std::string error;
    // A fatal assertion returns only from this helper and the calling test carries on, so the
    // parser's reason is put in the message to explain the failures that follow.
    ASSERT_TRUE(LoadScriptedInputFromString(json, error)) << error;
  }
};

TEST_F(InputTest, KeysAreHeldPressedAndReleasedByFrame) {
  InputFeed::Key(KeyCode::W, true);
  Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  // No new event arrives for this frame: the key stays held, but its down edge lasted one frame
  // only.
  Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
  InputFeed::Key(KeyCode::W, false);
  Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  // A tap between two frames is still seen going down and up.
  InputFeed::Key(KeyCode::Space, true);
  // Both edges fall into one frame, so they are reported together while the held state already
  // reads false.
  InputFeed::Key(KeyCode::Space, false);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  InputFeed::MouseButton(1, true);
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  // A mouse button can also be asked for as a key code, and button 1 answers to Mouse1.
  EXPECT_TRUE(Input::GetKey(KeyCode::Mouse1));
}

// An overlay that owns the screen holds the game: its input reads idle and its time stands
// still, while the interface's own feed (inside ReadThrough) still sees the pointer.
TEST_F(InputTest, WithheldInputReadsIdleExceptThroughAndSuspendedTimeStandsStill) {
  Input::SetWithheld(true);
  Time::SetSuspended(true);
  // Both clocks are noted before the Step, because suspension must stop one and leave the other
  // running.
  const float before = Time::time(), unscaledBefore = Time::unscaledTime();
  InputFeed::Key(KeyCode::Tab, true);
  InputFeed::MouseButton(0, true);
  InputFeed::MouseMotion({100, 100}, {5, 0});
  InputFeed::Text("n");
  Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::Tab));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Tab));
  EXPECT_FALSE(Input::anyKeyDown());
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 0.f);
  EXPECT_TRUE(Input::inputString().empty());
  {
    // The view through lasts as long as this object. Once the block ends, the same button reads
    // idle again.
    Input::ReadThrough through;
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKey(KeyCode::Tab));
  }
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Time::time(), before);
  EXPECT_GT(Time::unscaledTime(), unscaledBefore);

  Input::SetWithheld(false);
  Time::SetSuspended(false);
  Step();
  // Tab went down while input was withheld and no new event was fed since, so its state must have
  // been tracked underneath rather than dropped.
  EXPECT_TRUE(Input::GetKey(KeyCode::Tab)) << "a key still held reads held again";
  EXPECT_GT(Time::time(), before);
}

TEST_F(InputTest, SmoothedAxisMovesAtFixedRateAndSnapsThroughZero) {
  InputFeed::Key(KeyCode::D, true);
  // The axis moves 3 units per second, so a step of 0.1 s takes it from 0 to 0.3. Five more steps
  // would make 1.8, which is capped at 1.
  Step(1, 0.1f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5f);
  Step(5, 0.1f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.f);
  InputFeed::Key(KeyCode::D, false);
  InputFeed::Key(KeyCode::A, true);
  // The direction reverses at full deflection. The value drops from 1 to 0 first and then moves by
  // 0.3 to -0.3; without the snap it would still be at 0.7.
  Step(1, 0.1f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5f);  // through zero at once, then the rate
  InputFeed::Key(KeyCode::A, false);
  // With no key held the axis returns to rest at the same rate, from -0.3 to 0 in one step.
  Step(1, 0.1f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.f, 1e-5f);
  EXPECT_EQ(Input::GetAxis("No Such Axis"), 0.f);
}

TEST_F(InputTest, MouseAndGamepadFeedTheirAxesUnsmoothed) {
  // The first pair is the position and the second the movement. Movement and wheel are scaled by a
  // tenth, so 10 gives 1, -20 gives -2 and one wheel notch gives 0.1, while the gamepad's 0.5
  // passes unscaled.
  InputFeed::MouseMotion({100, 50}, {10, -20});
  InputFeed::MouseScroll({0, 1});
  InputFeed::Gamepad(GamepadAxis::LeftY, 0.5f);
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.1f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.5f);
  EXPECT_EQ(Input::mousePosition(), Vector2(100, 50));
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.f);  // motion is per frame
  InputFeed::Text("hé");
  Step();
  EXPECT_EQ(Input::inputString(), "hé");
}

TEST_F(InputTest, OnScreenStickAndButtonFeedAxesAndKeys) {
  OnScreenStick stick;
  stick.name = "Move";
  stick.area = Rect{0, 0, 200, 200};
  stick.radius = 50.f;
  TouchControls::AddStick(stick);
  OnScreenButton jump;
  jump.name = "Jump";
  jump.key = KeyCode::Space;
  jump.area = Rect{300, 0, 100, 100};
  TouchControls::AddButton(jump);
  // The touch ids keep the two fingers apart: 1 lands inside the stick's 200 by 200 area, 2 in the
  // button, which spans 300 to 400 across.
  InputFeed::TouchEvent(1, {100, 100}, TouchPhase::Began);
  InputFeed::TouchEvent(2, {350, 50}, TouchPhase::Began);
  // The touches have to begin in a frame of their own, because the stick measures the later move
  // from where its finger landed. From (100, 100) to (125, 200) is (25, 100), about twice the
  // radius of 50.
  Step();
  InputFeed::TouchEvent(1, {125, 200}, TouchPhase::Moved);
  Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_NEAR(TouchControls::FindStick("Move")->value.magnitude(), 1.f, 1e-5f);  // clamped
  Step();
  EXPECT_NEAR(Input::GetAxisRaw("Vertical"), 4 / std::sqrt(17.f), 1e-4f);  // (25, 100) clamped to length 1
  InputFeed::TouchEvent(1, {125, 200}, TouchPhase::Ended);
  InputFeed::TouchEvent(2, {350, 50}, TouchPhase::Ended);
  Step(2);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.f);
  // Switched off, a touch on the button does nothing.
  TouchControls::SetEnabled(false);
  InputFeed::TouchEvent(3, {350, 50}, TouchPhase::Began);
  Step(2);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

TEST_F(InputTest, CursorStateIsKept) {
  Cursor::SetLockState(CursorLockMode::Locked);
  Cursor::SetVisible(false);
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
  EXPECT_FALSE(Cursor::visible());
}

TEST_F(InputTest, ScriptedTimelinePlaysKeysAxesAndPointerByFrameAndTime) {
  // Events may be placed by frame or by time in one list. A null ends the hold on an axis, and a
  // held key stays down until it is released.
  Play(R"({"events": [
      {"frame": 0, "hold": ["W"]},
      {"frame": 2, "press": ["LeftShift"], "axes": {"Mouse X": 0.5}},
      {"frame": 3, "release": ["W"], "pointer": [10, 20]},
      {"time": 0.1, "axes": {"Mouse X": null}, "text": "go"},
      {"frame": 7, "end": true}]})");
  Step();  // frame 0
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  Step(2);  // frames 1, 2
  EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0.5f);
  Step();  // frame 3
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_EQ(Input::mousePosition(), Vector2(10, 20));
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0.5f);  // held until changed
  Step(2);  // frames 4, 5: 0.1 s reached at frame 5
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0.f);
  EXPECT_EQ(Input::inputString(), "go");
  EXPECT_TRUE(ScriptedInputPlaying());
  // These are frames 6 and 7, and the end event sits on 7.
  Step(2);
  EXPECT_TRUE(ScriptedInputFinished());
  StopScriptedInput();
  Step();
  // No event names LeftShift in a release, yet stopping the timeline must not leave it held.
  EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
}

TEST_F(InputTest, BadTimelinesAreRefusedWithTheReason) {
  struct Case { const char* json; const char* reason; };
  const Case cases[] = {
      {R"({"events": [{"frame": 0, "hold": ["Wumpus"]}]})", "event 0 hold: unknown key 'Wumpus'"},
      {R"({"events": [{"hold": ["W"]}]})", "event 0: needs a \"frame\""},
      {R"({"events": [{"frame": -1}]})", "event 0: needs a \"frame\""},
      {R"({"events": [{"frame": 0}, {"frame": 1, "axes": {"Mouse X": "fast"}}]})", "event 1: axis 'Mouse X' must be a number or null"},
      {R"({"events": [{"frame": 0, "jump": true}]})", "event 0: unknown field 'jump'"},
      {R"({"frames": []})", "needs an \"events\" list"},
      {R"({"events": [)", ""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(LoadScriptedInputFromString(c.json, error)) << c.json;
    // Reasons are matched as parts of the message, which may say more around them. The check after
    // it asks for some message whatever the wording.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  EXPECT_FALSE(LoadScriptedInput("/nonexistent/replay.json", error));
  EXPECT_NE(error.find("/nonexistent/replay.json"), std::string::npos);
}

TEST(KeyCodeTest, EveryKeyIsNamedByItsOwnName) {
  // X once could not be named: the list macro's parameter was called X too.
  EXPECT_EQ(KeyCodeFromName("X"), KeyCode::X);
  EXPECT_STREQ(KeyCodeName(KeyCode::X), "X");
  // The trip from code to name and back also catches two codes sharing a name, since the lookup
  // could return only one of them. Code 0 is left out.
  for (int i = 1; i < kKeyCodeCount; ++i) {
    auto code = static_cast<KeyCode>(i);
    EXPECT_EQ(KeyCodeFromName(KeyCodeName(code)), code) << KeyCodeName(code);
    EXPECT_EQ(std::string(KeyCodeName(code)).find("THORNVALE"), std::string::npos) << i;
  }
}

TEST_F(InputTest, TheKeyXPlaysFromATimeline) {
  Play(R"({"events": [{"frame": 0, "hold": ["X"]}, {"frame": 1, "release": ["X"]}]})");
  Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::X));
  Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::X));
}

TEST_F(InputTest, ARecordingThatCannotBeWrittenIsRefusedAtTheStart) {
  std::string error;
  EXPECT_FALSE(StartInputRecording("/nonexistent/folder/record.json", error));
  EXPECT_NE(error.find("'/nonexistent/folder/record.json' cannot be written"), std::string::npos) << error;
  // A refused start must not leave recording switched on.
  EXPECT_FALSE(InputRecording());
}

TEST_F(InputTest, RecordingPlaysBackTheSameInput) {
  std::string path = std::string(::testing::TempDir()) + "thornvale_input_record.json";
  std::string error;
  ASSERT_TRUE(StartInputRecording(path, error)) << error;
  InputFeed::Key(KeyCode::W, true);
  Step();
  InputFeed::MouseMotion({5, 5}, {3, 0});
  Step();
  InputFeed::Key(KeyCode::W, false);
  Step();
  ASSERT_TRUE(StopInputRecording(error)) << error;
  // The live feed is cleared so that the key and motion seen below can come only from the file.
  InputFeed::Reset();
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "recordings are the user's own";

  ASSERT_TRUE(LoadScriptedInput(path, error)) << error;
  Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0.3f);
  Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  // Timeline axes hold until changed, so the recording must also carry the return to 0 in the
  // frame without motion; otherwise 0.3 would still be read here.
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0.f);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace Thornvale
