// The user interface driven by the input service: held keys, mouse, touches and typing.
#include "platform/ui/ui_input_feed.h"

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/input/input_driver.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/input_keys.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

// Queues raw device input through the static InputFeed, advances frames with Step() and checks
// what the EventSystem and its widgets made of it. The first fixture connects held keys through
// UseInputKeys; the second adds a UIInputFeed component and a button that mouse and touch can hit.
// Input takes effect at a frame step, so a test feeds, steps, then checks. InputFeed and the
// cursor lock are static state that outlives a test, which is why the fixtures put them back.
class UIInputKeysTest : public Testing::EngineTest {
 protected:
  UIInputKeysTest() {
    InputFeed::Reset();
    InputDriver::Ensure();
    events = Create("EventSystem")->AddComponent<EventSystem>();
    UseInputKeys(*events);
  }
  ~UIInputKeysTest() override { InputFeed::Reset(); }

  EventSystem* events = nullptr;
};

TEST_F(UIInputKeysTest, EachModifierIsItsOwnKeyAsOfTheFrame) {
  const struct {
    UIKey ui;
    KeyCode key;
  } keys[] = {{UIKey::LeftShift, KeyCode::LeftShift},     {UIKey::RightShift, KeyCode::RightShift},
              {UIKey::LeftControl, KeyCode::LeftControl}, {UIKey::RightControl, KeyCode::RightControl},
              {UIKey::LeftAlt, KeyCode::LeftAlt},         {UIKey::RightAlt, KeyCode::RightAlt}};
  for (const auto& k : keys) {
    InputFeed::Key(k.key, true);
    EXPECT_FALSE(events->IsKeyHeld(k.ui)) << "not before the frame starts";
    Step();
    // Compares all six keys with the one pressed: while LeftShift is down RightShift must read
    // false, so merging a left and right pair into one modifier would fail here.
    for (const auto& other : keys) EXPECT_EQ(events->IsKeyHeld(other.ui), other.ui == k.ui) << static_cast<int>(k.ui);
    InputFeed::Key(k.key, false);
    Step();
    EXPECT_FALSE(events->IsKeyHeld(k.ui));
  }
}

TEST_F(UIInputKeysTest, ScriptedAndOnScreenKeysCountAsDoKeysSetByHand) {
  InputFeed::SetScriptedKeys({KeyCode::LeftShift});
  InputFeed::SetVirtualKey(KeyCode::LeftControl, true);
  Step();
  EXPECT_TRUE(events->IsKeyHeld(UIKey::LeftShift));
  EXPECT_TRUE(events->IsKeyHeld(UIKey::LeftControl));
  InputFeed::SetScriptedKeys({});
  InputFeed::SetVirtualKey(KeyCode::LeftControl, false);
  // The scripted LeftShift is already cleared, so a held reading after the next step can come from
  // this call alone. The step must not wipe a key set by hand.
  events->SetKeyHeld(UIKey::LeftShift, true);
  Step();
  EXPECT_TRUE(events->IsKeyHeld(UIKey::LeftShift));
  EXPECT_FALSE(events->IsKeyHeld(UIKey::LeftControl));
}

class UIInputFeedTest : public Testing::EngineTest {
 protected:
  UIInputFeedTest() {
    Canvas::SetScreenSize({1280, 720});
    InputFeed::Reset();
    InputDriver::Ensure();
    GameObject* es = Create("EventSystem");
    events = es->AddComponent<EventSystem>();
    es->AddComponent<UIInputFeed>();
    GameObject* root = Create("Canvas");
    root->AddComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    GameObject* go = Create("Button", root->transform());
    auto* rt = RectTransform::Of(go);
    // With anchors and pivot at the bottom left, the button covers x 100 to 180 and y 100 to 140
    // in pixels: (120, 110) hits it and (300, 300) misses.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({100, 100});
    rt->SetSizeDelta({80, 40});
    go->AddComponent<Image>();
    button = go->AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
    Step();
  }
  ~UIInputFeedTest() override {
    // A lock left on would carry over and keep the mouse from clicking in the next test.
    Cursor::SetLockState(CursorLockMode::None);
    InputFeed::Reset();
  }
  void MouseClick(Vector2 at, int frames = 1) {
    // The motion is fed first so that the press lands at the new position. The last step lets the
    // release take effect before the caller checks.
    InputFeed::MouseMotion(at, {});
    InputFeed::MouseButton(0, true);
    Step(frames);
    InputFeed::MouseButton(0, false);
    Step();
  }

  EventSystem* events = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(UIInputFeedTest, TheMouseClicksWhatItIsOverUnlessTheCursorIsLocked) {
  MouseClick({120, 110});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(events->objectUnderPointer(), button->gameObject());
  MouseClick({300, 300});  // beside it
  EXPECT_EQ(clicks, 1);
  MouseClick({120, 110}, 5);  // held over several frames: still one click
  EXPECT_EQ(clicks, 2);

  InputFeed::MouseMotion({120, 110}, {});  // a tap shorter than a frame
  InputFeed::MouseButton(0, true);
  // Both edges arrive before one step, so a feed that sampled the button's state once per frame
  // would see it up and miss the click.
  InputFeed::MouseButton(0, false);
  Step();
  EXPECT_EQ(clicks, 3);

  Cursor::SetLockState(CursorLockMode::Locked);
  MouseClick({120, 110});
  EXPECT_EQ(clicks, 3);
}

TEST_F(UIInputFeedTest, LockingTheCursorMidPressReleasesIt) {
  InputFeed::MouseMotion({120, 110}, {});
  InputFeed::MouseButton(0, true);
  Step();
  ASSERT_EQ(events->pointerData()->pointerPress.get(), button->gameObject());
  Cursor::SetLockState(CursorLockMode::Locked);
  // The lock alone ends the press, while the physical button is still down. Letting go of it
  // afterwards must not add a second click to the count of 1.
  Step();
  EXPECT_EQ(events->pointerData()->pointerPress.get(), nullptr);
  InputFeed::MouseButton(0, false);
  Step();
  EXPECT_EQ(clicks, 1);  // released where it was pressed
}

TEST_F(UIInputFeedTest, EachFingerIsItsOwnPointerAndTheMouseStaysOut) {
  InputFeed::TouchEvent(0, {120, 110}, TouchPhase::Began);
  InputFeed::MouseMotion({120, 110}, {});  // what the system makes up from the finger
  // Finger and mouse press the same spot, so counting both would give 2 clicks.
  InputFeed::MouseButton(0, true);
  Step();
  InputFeed::TouchEvent(0, {120, 110}, TouchPhase::Ended);
  InputFeed::MouseButton(0, false);
  Step();
  EXPECT_EQ(clicks, 1);
  ASSERT_NE(events->pointerData(0), nullptr);
}

TEST_F(UIInputFeedTest, TypingEditsTheSelectedFieldAndEnterSubmits) {
  GameObject* go = Create("Name", button->transform()->parent());
  auto* field = go->AddComponent<InputField>();
  // Selecting the field directly routes typing to it without a pointer press.
  events->SetSelectedGameObject(go);
  InputFeed::Text("Ash");
  Step();
  InputFeed::Key(KeyCode::Backspace, true);
  Step();
  InputFeed::Key(KeyCode::Backspace, false);
  Step(3);  // one press, one character
  EXPECT_EQ(field->text(), "As");
  std::string ended;
  field->onEndEdit.AddListener([&](const std::string& t) { ended = t; });
  // Return hands the listener the text as edited so far, "As" rather than the typed "Ash".
  InputFeed::Key(KeyCode::Return, true);
  Step();
  EXPECT_EQ(ended, "As");
}

}  // namespace
}  // namespace Thornvale
